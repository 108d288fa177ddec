// The side files of a recording: time texts, cue splitting and line breaks,
// golden subtitle, chapter and narration-script files from synthetic cues.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "record/record.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using record::Recorder;
using record::SourceCue;

std::string read_file(const fs::path& p) {
    // Binary mode keeps line ends exactly as written, so the golden comparisons are byte for byte.
    // A file that can't be opened reads as an empty string, so a missing file shows up as a text
    // mismatch.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string letters(std::size_t n, char c = 'a') { return std::string(n, c); }

TEST(RecordSide, TimeTexts) {
    EXPECT_EQ(record::subtitle_time(3725.4, ','), "01:02:05,400");
    EXPECT_EQ(record::subtitle_time(3725.4, '.'), "01:02:05.400");
    // Times are rounded to whole milliseconds before they are divided into fields: 59.9995 s
    // becomes 60000 ms, so the carry reaches the minutes and no "59,1000" can appear.
    EXPECT_EQ(record::subtitle_time(59.9995, ','), "00:01:00,000");
    // Negative times clamp to zero.
    EXPECT_EQ(record::subtitle_time(-3, ','), "00:00:00,000");
    EXPECT_EQ(record::subtitle_time(65.25, '.'), "00:01:05.250");
    // The hours are padded to two digits but not limited to them: 360000 s is 100 hours.
    EXPECT_EQ(record::subtitle_time(360000, ','), "100:00:00,000");
    struct Case {
        double t;
        const char* text;
    };
    // Unlike subtitle times, short times drop the fraction: 3599.9 stays "59:59" instead of
    // rounding up to an hour. The hours field appears from 3600 s on.
    constexpr Case kShort[] = {{0, "0:00"},       {0.9, "0:00"},     {245, "4:05"},
                               {3599.9, "59:59"}, {3600, "1:00:00"}, {3725.4, "1:02:05"},
                               {-1, "0:00"}};
    for (const Case& c : kShort) EXPECT_EQ(record::short_time(c.t), c.text) << c.t;
}

TEST(RecordSide, TwoLines) {
    std::string t42 = "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbb";  // 42 characters
    ASSERT_EQ(t42.size(), 42u);
    EXPECT_EQ(record::two_line_text(t42), t42);
    std::string t43 = "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbb";
    // 20 + 1 + 22 = 43 characters, one over the limit for a single line. The newline replaces the
    // space, so the text keeps its length.
    EXPECT_EQ(record::two_line_text(t43), "aaaaaaaaaaaaaaaaaaaa\nbbbbbbbbbbbbbbbbbbbbbb");
    // Over the limit but without a space to break at: the text comes back unchanged, not cut
    // inside the word.
    EXPECT_EQ(record::two_line_text(letters(50)), letters(50));
    // The space nearest the middle wins, the earlier on a tie: 45 characters,
    // half 22, spaces after 21 and 23 characters.
    std::string tie = letters(21) + " " + "b" + " " + letters(21, 'c');
    EXPECT_EQ(record::two_line_text(tie), letters(21) + "\nb " + letters(21, 'c'));
    // Characters, not bytes: 43 characters of two bytes each.
    std::string wide;
    for (int i = 0; i < 20; ++i) wide += "é";
    wide += " ";
    for (int i = 0; i < 22; ++i) wide += "ü";
    EXPECT_NE(record::two_line_text(wide).find('\n'), std::string::npos);
}

TEST(RecordSide, SplitAfterMarks) {
    constexpr char32_t kSentence[3] = {U'.', U'!', U'?'};
    using Pieces = std::vector<std::string>;
    // The mark stays with the piece before it and the space after it is dropped.
    EXPECT_EQ(record::split_after_marks("Done. Next", kSentence), (Pieces{"Done.", "Next"}));
    // A mark cuts only where white space follows, so the points in "3.5" and "e.g.x" don't. The
    // comma is followed by a space but isn't among the marks passed in.
    EXPECT_EQ(record::split_after_marks("Take 3.5 kg, e.g.x now", kSentence),
              (Pieces{"Take 3.5 kg, e.g.x now"}));
    // Blanks after the last mark don't produce an empty last piece.
    EXPECT_EQ(record::split_after_marks("Why? Because!  ", kSentence),
              (Pieces{"Why?", "Because!"}));
    EXPECT_EQ(record::split_after_marks(" . ", kSentence), (Pieces{"."}));
    EXPECT_EQ(record::split_after_marks("", kSentence), Pieces{});
}

TEST(RecordSide, SplitCues) {
    // 84 characters stay one cue; 85 are cut.
    std::string t84 = letters(40) + " " + letters(43, 'b');
    auto one = record::split_cues(std::vector<SourceCue>{{t84, 1, 2}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (SourceCue{t84, 1, 2}));
    // 40 + 1 + 44 = 85 characters. There is no sentence or clause mark, so the cut falls between
    // the two words.
    std::string t85 = letters(40) + " " + letters(44, 'b');
    EXPECT_EQ(record::split_cues(std::vector<SourceCue>{{t85, 1, 2}}).size(), 2u);
    // One 90-character word is one cue.
    auto word = record::split_cues(std::vector<SourceCue>{{letters(90), 0, 3}});
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].text, letters(90));
    // Two sentences of 60 and 40 characters from 10 s to 20 s: 16 s between.
    std::string a = letters(59) + ".", b = letters(39, 'b') + ".";
    // The time is shared out by characters: 60 of 100 gives the first piece 6 of the 10 seconds.
    // The spaces and the newline between the sentences belong to neither piece and take no time,
    // otherwise the border would miss 16.
    auto two = record::split_cues(std::vector<SourceCue>{{a + "  \n" + b, 10, 20}});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (SourceCue{a, 10, 16}));
    EXPECT_EQ(two[1], (SourceCue{b, 16, 20}));
    // A long sentence is cut at clauses, then filled by words.
    std::string clause1 = letters(50) + ",";
    std::string words;
    for (int i = 0; i < 20; ++i) words += (i ? " " : "") + letters(9, 'w');  // 199 characters
    auto parts = record::split_cues(std::vector<SourceCue>{{clause1 + " " + words, 0, 10}});
    // The 51-character clause stays alone although another word would fit. The 20 words then fill
    // cues of 8, 8 and 4, which makes four parts.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].text, clause1);
    EXPECT_EQ(parts[1].text.size(), 79u);  // 8 words of 9 with 7 spaces: 79, a ninth exceeds 84
    // The last part ends exactly where the source cue ends, so splitting neither shortens nor
    // extends the time on screen.
    EXPECT_EQ(parts[3].end, 10);
}

class RecordSideFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep the folders of tests running in parallel apart.
        dir_ = fs::temp_directory_path() /
               ("velnor-side-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an earlier run are removed first;
        // NothingToWrite needs an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // At 10 frames per second a frame number divided by 10 is the time in seconds, which the
        // expected texts below rely on.
        rec_.fps = 10;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    Recorder rec_;
};

TEST_F(RecordSideFiles, NothingToWrite) {
    json::Value reply = json::Value::object();
    ASSERT_TRUE(record::write_side_files(rec_, dir_ / "v.mp4", reply).ok());
    EXPECT_TRUE(reply.members().empty());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(RecordSideFiles, GoldenFilesFromCaptions) {
    // The 100 extra frames give the last chapter, which starts at frame 37254, exactly the 10 s it
    // needs for youtube_ok.
    rec_.frames = 37254 + 100;
    // The cue with empty text is left out and takes no number, so the files hold cues 1 and 2. The
    // last text has 52 characters: it stays one cue but breaks at the space after "long", the
    // nearest to the middle.
    rec_.caption_cues = {{0, 25, "Hello there"},
                         {30, 30, ""},
                         {37254, 37300, "A caption line that is long enough to need two lines"}};
    rec_.chapters = {{0, "Intro"}, {150, "Middle"}, {37254, "End"}};
    json::Value reply = json::Value::object();
    ASSERT_TRUE(record::write_side_files(rec_, dir_ / "tour.mp4", reply).ok());
    EXPECT_EQ(read_file(dir_ / "tour.srt"),
              "1\n00:00:00,000 --> 00:00:02,500\nHello there\n\n"
              "2\n01:02:05,400 --> 01:02:10,000\nA caption line that is long\nenough to need two "
              "lines\n\n");
    EXPECT_EQ(read_file(dir_ / "tour.vtt"),
              "WEBVTT\n\n00:00:00.000 --> 00:00:02.500\nHello there\n\n"
              "01:02:05.400 --> 01:02:10.000\nA caption line that is long\nenough to need two "
              "lines\n\n");
    EXPECT_EQ(read_file(dir_ / "tour.chapters.txt"), "0:00 Intro\n0:15 Middle\n1:02:05 End\n");
    // The whole reply is compared as text, so the order of its members is fixed here too.
    EXPECT_EQ(json::write(reply),
              "{\"subtitles\":{\"srt\":\"" + (dir_ / "tour.srt").string() + "\",\"vtt\":\"" +
                  (dir_ / "tour.vtt").string() +
                  "\",\"cues\":2,\"from\":\"captions\"},\"chapters\":{\"file\":\"" +
                  (dir_ / "tour.chapters.txt").string() +
                  "\",\"list\":[{\"seconds\":0,\"time\":\"0:00\",\"title\":\"Intro\"},"
                  "{\"seconds\":15,\"time\":\"0:15\",\"title\":\"Middle\"},"
                  "{\"seconds\":3725.4,\"time\":\"1:02:05\",\"title\":\"End\"}],"
                  "\"youtube_ok\":true,\"problems\":[]}}");
    EXPECT_FALSE(fs::exists(dir_ / "tour.narration.txt"));
}

TEST_F(RecordSideFiles, ChapterProblems) {
    struct Case {
        // Lengths are measured between whole seconds, as the chapter list shows them. From 50.5 to
        // 60 counts as 60 - 50 = 10 and passes, though it is really 9.5 s; an end at 59.9 counts
        // as 59 - 50 = 9 and fails. A start at 0.9 likewise counts as 0:00.
        std::vector<std::pair<double, const char*>> marks;  // seconds, title
        double length;
        std::vector<std::string> problems;
    };
    const Case kCases[] = {
        {{{0, "A"}, {5, "B"}, {30, "C"}}, 60, {"\"A\" is shorter than 10 s"}},
        {{{0, "Only"}}, 60, {"1 chapters; YouTube shows chapters from three"}},
        {{{0.9, "A"}, {20, "B"}, {50.5, "C"}}, 60, {}},
        {{{0.9, "A"}, {20, "B"}, {50.5, "C"}}, 59.9, {"\"C\" is shorter than 10 s"}},
        {{{2, "A"}, {20, "B"}, {40, "C"}}, 60, {"the first chapter starts at 0:02, not 0:00"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        // The recorder is shared by the cases, so the chapters of the previous one must go first.
        rec_.chapters.clear();
        for (auto [at, title] : c.marks)
            rec_.chapters.push_back({static_cast<std::uint64_t>(at * 10), title});
        rec_.frames = static_cast<std::uint64_t>(c.length * 10);
        json::Value reply = json::Value::object();
        ASSERT_TRUE(record::write_side_files(rec_, dir_ / "v.mp4", reply).ok());
        const json::Value& ch = reply.get("chapters");
        std::vector<std::string> got;
        for (const auto& p : ch.get("problems").items()) got.push_back(p.as_string());
        EXPECT_EQ(got, c.problems);
        EXPECT_EQ(ch.get("youtube_ok").as_bool(), c.problems.empty());
    }
}

TEST_F(RecordSideFiles, NarrationScriptAndSubtitlesFromNarration) {
    rec_.frames = 600;
    // The empty text still gets a line in the script and counts among the 3 texts, but it makes no
    // subtitle cue, hence 2 cues.
    rec_.narration.cues = {{0, 25, "Cool the cup"}, {30, 60, "Add 5 kg"}, {70, 90, ""}};
    // The replacement shows only in the "spoken:" line, which is written just for texts it
    // changes; the subtitles keep "kg".
    rec_.narration.settings.pronunciations = {{"kg", "kilograms"}};
    rec_.narration.settings.voice_name = "alba";
    rec_.narration.not_spoken = 2;
    // Narration cues take precedence: with both present, this caption must not reach the
    // subtitles.
    rec_.caption_cues = {{0, 10, "Caption only"}};
    json::Value reply = json::Value::object();
    ASSERT_TRUE(record::write_side_files(rec_, dir_ / "n.mp4", reply).ok());
    EXPECT_EQ(read_file(dir_ / "n.narration.txt"),
              "[0:00 - 0:02] Cool the cup\n[0:03 - 0:06] Add 5 kg\n    spoken: Add 5 "
              "kilograms\n[0:07 - 0:09] \n");
    EXPECT_EQ(read_file(dir_ / "n.srt"),
              "1\n00:00:00,000 --> 00:00:02,500\nCool the cup\n\n"
              "2\n00:00:03,000 --> 00:00:06,000\nAdd 5 kg\n\n");
    EXPECT_EQ(reply.get("subtitles").get("from").as_string(), "narration");
    EXPECT_EQ(reply.get("subtitles").get("cues").to_i64(), 2);
    const json::Value& n = reply.get("narration");
    EXPECT_EQ(n.get("texts").to_i64(), 3);
    // This count isn't the texts minus not_spoken, which would give 1. The voice is null as well,
    // although voice_name is set.
    EXPECT_EQ(n.get("spoken").to_i64(), 0);
    EXPECT_TRUE(n.get("voice").is_null());
    EXPECT_EQ(n.get("note").as_string(),
              "no text-to-speech program: 2 of 3 texts were not spoken (their time is estimated "
              "from the words); the subtitles and the narration script are written");
}

TEST_F(RecordSideFiles, UnwritableFolderAddsNothing) {
    rec_.caption_cues = {{0, 10, "Hi"}};
    rec_.chapters = {{0, "Intro"}};
    json::Value reply = json::Value::object();
    // The parent folder is not created on demand. The .srt is the first file tried, so the error
    // names it.
    auto done = record::write_side_files(rec_, dir_ / "missing/v.mp4", reply);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), "could not write " + (dir_ / "missing/v.srt").string() +
                                ": No such file or directory");
    // A failed call leaves the reply as it was, with no entry for the chapters either.
    EXPECT_TRUE(reply.members().empty());
}

}  // namespace VN_FILE_ID
}  // namespace
