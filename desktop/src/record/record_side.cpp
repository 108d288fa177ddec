// The side files of a recording: subtitles (SubRip and WebVTT), the chapter
// list in the form a video description takes, and the narration script.
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/utf8.h"
#include "record/record.h"

namespace record {

namespace fs = std::filesystem;

namespace {

// Limits in characters as utf8::count counts them, not bytes. A cue may hold twice a line's worth
// because two_line_text breaks it at most once.
constexpr std::size_t kCueChars = 84;
constexpr std::size_t kLineChars = 42;

// Converting a double that does not fit the integer type is undefined in C++, so the ends are
// handled first: NaN and anything not above zero give 0. The large constant rounds to 2^64 as a
// double, the first value that does not fit, hence ">=".
std::uint64_t saturate_u64(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// Words filled into lines of at most kCueChars characters.
void fill_words(std::string_view clause, std::vector<std::string>& pieces) {
    // Greedy filling: a word joins the line while the result, with its space, stays within the
    // limit. With 80 characters in the line, a word of 3 still fits (84) and one of 4 starts a new
    // line. A single word longer than the limit is not cut and becomes a line of its own.
    std::string line;
    std::size_t line_chars = 0;
    for (std::string& word : words_of(clause)) {
        std::size_t chars = utf8::count(word);
        if (line.empty()) {
            line = std::move(word);
            line_chars = chars;
        } else if (line_chars + 1 + chars <= kCueChars) {
            line += " " + word;
            line_chars += 1 + chars;
        } else {
            // The line is moved out and assigned anew right below, so its moved-from state is
            // never read.
            pieces.push_back(std::move(line));
            line = std::move(word);
            line_chars = chars;
        }
    }
    // The last line is still pending when the words run out; a clause without words adds nothing.
    if (!line.empty()) pieces.push_back(std::move(line));
}

}  // namespace

// --- Texts -----------------------------------------------------------------------------------

std::vector<std::string> split_after_marks(std::string_view text, const char32_t (&marks)[3]) {
    // A mark stays with the text before it and splits only when white space or the end follows.
    // "Done. Next" gives "Done." and "Next", "3.5" stays whole, and "Wait... go" splits after the
    // third dot.
    std::vector<std::string> out;
    std::string piece;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t at = i;
        char32_t c = utf8::next(text, i);
        piece.append(text.substr(at, i - at));
        if (c != marks[0] && c != marks[1] && c != marks[2]) continue;
        bool close = i >= text.size();
        if (!close) {
            // Looks ahead with a copy of the position, so the white space is still read into the
            // next piece and trimmed away there.
            std::size_t j = i;
            close = utf8::is_white_space(utf8::next(text, j));
        }
        if (close) {
            out.emplace_back(utf8::trim_white_space(piece));
            piece.clear();
        }
    }
    // Text after the last splitting mark has no mark to close it and is added here.
    std::string_view rest = utf8::trim_white_space(piece);
    if (!rest.empty()) out.emplace_back(rest);
    std::erase_if(out, [](const std::string& p) { return p.empty(); });
    return out;
}

std::vector<SourceCue> split_cues(std::span<const SourceCue> cues) {
    static constexpr char32_t kSentence[3] = {U'.', U'!', U'?'};
    static constexpr char32_t kClause[3] = {U',', U';', U':'};
    std::vector<SourceCue> out;
    for (const SourceCue& cue : cues) {
        std::string text;
        // Runs of white space, line breaks included, become single spaces. The length is measured
        // on this form, and a line break inside a caption cannot end up as a blank line in the
        // subtitle files.
        for (const std::string& w : words_of(cue.text)) text += (text.empty() ? "" : " ") + w;
        // A text that fits keeps its cue's times unchanged.
        if (utf8::count(text) <= kCueChars) {
            out.push_back({text, cue.start, cue.end});
            continue;
        }
        // Cuts as coarsely as the limit allows: into sentences, then an overlong sentence into
        // clauses, then an overlong clause into runs of words. Short neighbours are not joined
        // again.
        std::vector<std::string> pieces;
        for (std::string& sentence : split_after_marks(text, kSentence)) {
            if (utf8::count(sentence) <= kCueChars) {
                pieces.push_back(std::move(sentence));
                continue;
            }
            for (std::string& clause : split_after_marks(sentence, kClause)) {
                if (utf8::count(clause) <= kCueChars) {
                    pieces.push_back(std::move(clause));
                } else {
                    fill_words(clause, pieces);
                }
            }
        }
        // The sum is taken over the pieces and not the text, since the spaces between pieces are
        // gone. That way the shares add up to the whole cue.
        std::size_t total = 0;
        for (const std::string& p : pieces) total += utf8::count(p);
        if (total == 0) total = 1;
        std::size_t cum = 0;
        // Time is shared out by characters: a cue from 0 to 10 s in pieces of 40 and 60 characters
        // changes at 4 s. Each piece starts where the one before ended, and the last takes the
        // cue's own end, so rounding leaves no gap or overlap.
        double start = cue.start;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Counted before the piece is moved into the result below.
            cum += utf8::count(pieces[i]);
            double end = i + 1 == pieces.size()
                             ? cue.end
                             : cue.start + (cue.end - cue.start) * static_cast<double>(cum) /
                                               static_cast<double>(total);
            out.push_back({std::move(pieces[i]), start, end});
            start = end;
        }
    }
    return out;
}

std::string two_line_text(std::string_view text) {
    const std::size_t count = utf8::count(text);
    if (count <= kLineChars) return std::string(text);
    // Finds the space nearest the middle. In a text of 50 characters with spaces at 20 and 28, the
    // distances from 25 are 5 and 3, so the break goes to 28. Of two equally near spaces the
    // earlier one stays.
    const std::size_t half = count / 2;
    std::optional<std::size_t> best_byte;
    std::size_t best_distance = 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        char32_t c = utf8::next(text, i);
        if (c == U' ') {
            // The values are unsigned, so the smaller is taken from the larger to avoid wrapping
            // around.
            std::size_t distance = chars > half ? chars - half : half - chars;
            if (!best_byte || distance < best_distance) {
                // Distances are counted in characters, but the cut needs a byte offset; the two
                // differ as soon as the text is not plain ASCII.
                best_byte = at;
                best_distance = distance;
            }
        }
        ++chars;
    }
    // A long text without a space stays on one line.
    if (!best_byte) return std::string(text);
    // The newline takes the place of the space, which is one byte long and is skipped by the + 1.
    return std::string(text.substr(0, *best_byte)) + "\n" +
           std::string(text.substr(*best_byte + 1));
}

std::string subtitle_time(double seconds, char separator) {
    // Rounding to whole milliseconds happens once, before the split into fields, so the carry
    // comes out right: 59.9996 s gives 60000 ms and "00:01:00,000". Negative times count as 0, and
    // hours simply grow beyond two digits.
    const std::uint64_t ms = saturate_u64(std::round(std::max(seconds, 0.0) * 1000.0));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64 "%c%03" PRIu64,
                  ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, separator, ms % 1000);
    return buf;
}

std::string short_time(double seconds) {
    // Cut down to whole seconds, not rounded: 75.9 gives "1:15". Hours appear from 3600 s on, as
    // "1:00:00".
    const std::uint64_t s = saturate_u64(std::floor(std::max(seconds, 0.0)));
    char buf[64];
    if (s <= 3599) {
        std::snprintf(buf, sizeof buf, "%" PRIu64 ":%02" PRIu64, s / 60, s % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, s / 3600,
                      (s / 60) % 60, s % 60);
    }
    return buf;
}

// --- The files ----------------------------------------------------------------------------------

vn::Result<vn::Unit, std::string> Batch::add(const fs::path& path, std::string_view bytes) {
    // A name no folder takes is found now, before anything is put in place.
    if (path.filename().string().size() > 255)
        return vn::Err{write_error_text(path, std::strerror(ENAMETOOLONG))};
    auto staged = files::Staged::create(path);
    if (!staged.ok()) return vn::Err{std::move(staged).error().message};
    auto written = staged.value().write(bytes);
    // Closing is part of the check, as a write error may surface only then. A file joins files_
    // after both steps went well, so commit meets no half-written one.
    if (written.ok()) written = staged.value().close();
    if (!written.ok()) return vn::Err{std::move(written).error().message};
    files_.push_back(std::move(staged).value());
    return vn::Unit{};
}

bool Batch::has(const fs::path& path) const {
    // Compares paths as they are spelled, without asking the disk: two spellings of the same file
    // count as different.
    for (const files::Staged& f : files_)
        if (f.target() == path) return true;
    return false;
}

vn::Result<vn::Unit, std::string> Batch::commit() {
    // Files are placed in the order they were added, and the first failure ends the loop with the
    // earlier ones already in place.
    for (files::Staged& f : files_) {
        auto placed = f.commit();
        if (!placed.ok()) return vn::Err{std::move(placed).error().message};
    }
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> write_side_files(const Recorder& rec, const fs::path& video,
                                                   json::Value& reply) {
    Batch batch;
    // Everything is staged before anything is committed, so a fault while preparing a later file
    // leaves none of them at its final name.
    VN_CHECK(stage_side_files(rec, video, reply, batch));
    return batch.commit();
}

vn::Result<vn::Unit, std::string> stage_side_files(const Recorder& rec, const fs::path& video,
                                                   json::Value& reply, Batch& batch) {
    // A rate of 0 is taken as 1, so that frame numbers can still be divided into seconds.
    const double fps = rec.fps == 0 ? 1.0 : rec.fps;
    const double length = static_cast<double>(rec.frames) / fps;
    const auto& narration = rec.narration.cues;
    const bool narrated = !narration.empty();

    std::vector<SourceCue> sources;
    // Narration replaces the captions altogether; the two are not mixed. Cues without text are
    // left out in both cases, and if none remains there are no subtitle files and no "subtitles"
    // block.
    if (narrated) {
        for (const auto& c : narration)
            if (!c.text.empty())
                sources.push_back({c.text, static_cast<double>(c.start_frame) / fps,
                                   static_cast<double>(c.end_frame) / fps});
    } else {
        for (const Cue& c : rec.caption_cues)
            if (!c.text.empty())
                sources.push_back({c.text, static_cast<double>(c.start_frame) / fps,
                                   static_cast<double>(c.end_frame) / fps});
    }

    if (!sources.empty()) {
        // WebVTT requires this signature line with a blank line after it; SubRip has no header.
        std::string srt, vtt = "WEBVTT\n\n";
        std::size_t number = 0;
        // Numbers run on over the split pieces, as SubRip wants one for each entry shown. The
        // blank line after the text ends an entry in both formats.
        for (const SourceCue& cue : split_cues(sources)) {
            std::string text = two_line_text(cue.text);
            srt += std::to_string(++number) + "\n" + subtitle_time(cue.start, ',') + " --> " +
                   subtitle_time(cue.end, ',') + "\n" + text + "\n\n";
            vtt += subtitle_time(cue.start, '.') + " --> " + subtitle_time(cue.end, '.') + "\n" +
                   text + "\n\n";
        }
        const fs::path srt_path = sibling_path(video, "srt");
        const fs::path vtt_path = sibling_path(video, "vtt");
        // Files are staged before their block goes into the reply, so a block never names a file
        // that could not be written. If a later file fails, the reply may still hold the blocks
        // set before it.
        VN_CHECK(batch.add(srt_path, srt));
        VN_CHECK(batch.add(vtt_path, vtt));
        json::Value subtitles = json::Value::object();
        subtitles.set("srt", json::Value::string(files::path_text(srt_path)));
        subtitles.set("vtt", json::Value::string(files::path_text(vtt_path)));
        // Counts the cues before splitting, so it can be lower than the last number in the SubRip
        // file.
        subtitles.set("cues", json::Value::number(sources.size()));
        subtitles.set("from", json::Value::string(narrated ? "narration" : "captions"));
        reply.set("subtitles", std::move(subtitles));
    }

    if (!rec.chapters.empty()) {
        std::string text;
        // Problems do not stop the work: the chapter file is written either way, and the reply
        // lists what was found.
        std::vector<std::string> problems;
        std::vector<json::Value> list;
        const auto& marks = rec.chapters;
        const double first = static_cast<double>(marks.front().frame) / fps;
        // Judged on the time as shown: a first chapter at 0.9 s prints as 0:00 and passes.
        if (std::floor(first) > 0)
            problems.push_back("the first chapter starts at " + short_time(first) + ", not 0:00");
        if (marks.size() < 3)
            problems.push_back(std::to_string(marks.size()) +
                               " chapters; YouTube shows chapters from three");
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const double at = static_cast<double>(marks[i].frame) / fps;
            // A chapter lasts until the next one, and the last until the end of the recording.
            const double next =
                i + 1 < marks.size() ? static_cast<double>(marks[i + 1].frame) / fps : length;
            text += short_time(at) + " " + marks[i].title + "\n";
            // The difference is between the whole seconds shown in the list. From 9.6 to 19.2 s
            // counts as 19 - 9 = 10 and passes, although the chapter really lasts 9.6 s.
            if (std::floor(next) - std::floor(at) < 10)
                problems.push_back("\"" + marks[i].title + "\" is shorter than 10 s");
            // The reply carries the start rounded to milliseconds, 3.333 for frame 100 at 30 fps,
            // next to the whole-second text of the file.
            list.push_back(json::Value::object(
                {{"seconds", json::Value::number(std::round(at * 1000.0) / 1000.0)},
                 {"time", json::Value::string(short_time(at))},
                 {"title", json::Value::string(marks[i].title)}}));
        }
        const fs::path path = sibling_path(video, "chapters.txt");
        VN_CHECK(batch.add(path, text));
        json::Value chapters = json::Value::object();
        chapters.set("file", json::Value::string(files::path_text(path)));
        chapters.set("list", json::Value::array(std::move(list)));
        chapters.set("youtube_ok", json::Value::boolean(problems.empty()));
        std::vector<json::Value> problem_values;
        for (std::string& p : problems) problem_values.push_back(json::Value::string(std::move(p)));
        chapters.set("problems", json::Value::array(std::move(problem_values)));
        reply.set("chapters", std::move(chapters));
    }

    if (narrated) {
        std::string script;
        for (const auto& cue : narration) {
            script += "[" + short_time(static_cast<double>(cue.start_frame) / fps) + " - " +
                      short_time(static_cast<double>(cue.end_frame) / fps) + "] " + cue.text + "\n";
            // The text after the pronunciation rules is added only where they changed something,
            // so the script shows what the voice was given to say.
            std::string spoken =
                narrate::apply_pronunciations(cue.text, rec.narration.settings.pronunciations);
            if (spoken != cue.text) script += "    spoken: " + spoken + "\n";
        }
        const fs::path path = sibling_path(video, "narration.txt");
        VN_CHECK(batch.add(path, script));
        // Clips can be fewer than texts. With none at all the voice is null, since no voice was
        // heard.
        const std::size_t spoken = rec.narration.clips.size();
        json::Value block = json::Value::object();
        block.set("texts", json::Value::number(narration.size()));
        block.set("script", json::Value::string(files::path_text(path)));
        block.set("spoken", json::Value::number(spoken));
        block.set("voice", spoken > 0 ? json::Value::string(rec.narration.settings.voice_name)
                                      : json::Value::null());
        if (rec.narration.not_spoken > 0) {
            // The general reason stands in when the settings name none. The note explains texts
            // that have a place in the script but no sound.
            const std::string reason =
                rec.narration.settings.silent_reason.value_or("no text-to-speech program");
            block.set("note", json::Value::string(
                                  reason + ": " + std::to_string(rec.narration.not_spoken) +
                                  " of " + std::to_string(narration.size()) +
                                  " texts were not spoken (their time is estimated from the "
                                  "words); the subtitles and the narration script are written"));
        }
        reply.set("narration", std::move(block));
    }
    return vn::Unit{};
}

}  // namespace record
