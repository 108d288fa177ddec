// The video recorder: a scripted run of the window turned into a video, frame
// by frame. A frame exists only when a step asks for one; the video's time is
// the number of frames written divided by the frame rate.
//
// Three output modes, chosen at start: pipe (ffmpeg encodes the raw frames it
// reads on its standard input into an H.264 MP4), folder (each distinct frame
// is a PNG file beside a concat list "frames.txt", used when ffmpeg is missing
// or the frames are to be kept) and off (an empty video name: frames are
// counted, nothing is written).
//
// Nothing is written under a final name before the recording has stopped
// well: the encoder writes "{stem}.part-{tag}.{ext}" beside the video (the tag
// new for each recording), folder mode a staging folder, the side files and
// the narration track temporaries; a successful stop renames them all into
// place (and removes side files of an earlier recording of that name that
// this one does not have), a failed or abandoned one removes them, so that an
// earlier video of the same name stays whole until a new one is finished.
// One recording at a time writes a name: a recording holds the lock
// ".{stem}.lock" beside the video from its start to its end, and removes what
// earlier recordings of that name left behind when they were killed (their
// temporaries). Every wait for ffmpeg has a limit.
//
// A recording can be asked to stop (a signal): from then on its frames are
// refused, so that a long hold or wait ends at once, and its stop keeps what
// was recorded as the partial recording. Once a stop has decided to put the
// video in place it finishes, whatever comes.
//
// Frames are composed from the window picture inside the view rectangle with
// up to five overlays (highlight ring, click circle, pointer, fading title
// card, caption); timed effects (zoom, highlight, hold, chapter), title cards
// and captions add frames through record::add_frame. The SVG text functions
// and the cards live in record_text.cpp, the side files (subtitles, chapters,
// narration script) in record_side.cpp, finding and running ffmpeg in
// record_ffmpeg.h; all share this namespace.
//
// Index: recorder state; starting, writing, stopping; composition; timed
// effects; title cards and captions; SVG text; side files.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "platform/files.h"
#include "platform/paint.h"
#include "platform/process.h"
#include "platform/svg.h"
#include "record/narrate.h"
#include "record/record_ffmpeg.h"

namespace record {

// ---------------------------------------------------------------------------
// Recorder state
// ---------------------------------------------------------------------------

// A rectangle or a point in window fractions (x and width of the window
// picture's width, y and height of its height).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
    bool operator==(const Rect&) const = default;
};
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Point&) const = default;
};

// An RGBA picture, rows from the top without gaps; colours premultiplied.
using Picture = paint::Picture;

struct Ring {
    Rect rect;
    std::uint64_t start = 0;  // drawn while start <= frames written < end
    std::uint64_t end = 0;
};

struct ClickMark {
    Point point;
    std::uint64_t start = 0;
};

struct Caption {
    Picture picture;
    std::uint64_t start = 0;  // visible while start <= frames written < end
    std::uint64_t end = 0;
    std::int32_t left_x = 0;
    float bottom_y = 0.0f;
    float top_y = 0.0f;
    float lift = 0.0f;  // 0 at the bottom position, 1 at the top
};

struct Fade {
    Picture picture;
    std::uint64_t start = 0;
};

struct CachedFrame {
    std::vector<std::uint8_t> pixels;
    std::uint64_t hash = 0;
    std::string key;
};

// One caption shown (its subtitles when the recording has no narration).
struct Cue {
    std::uint64_t start_frame = 0;
    std::uint64_t end_frame = 0;
    std::string text;
    bool operator==(const Cue&) const = default;
};

struct ChapterMark {
    std::uint64_t frame = 0;
    std::string title;
    bool operator==(const ChapterMark&) const = default;
};

enum class Mode : std::uint8_t { Pipe, Folder, Off };

// The last PNG file of folder mode and how many frames it stands for.
struct LastFile {
    std::uint64_t hash = 0;
    std::uint64_t repeats = 0;
};

// The output of a recording. Destroying one that was not stopped (an
// abandoned recording) kills the encoder and removes what was staged.
struct Output {
    Mode mode = Mode::Off;
    // The lock on the video's name, held while the recording runs.
    files::NameLock lock;
    // Pipe: the encoder and the file it writes ("{stem}.part.{ext}" beside
    // the video).
    Encoder encoder;
    files::Staged part;
    // Folder: the staging folder of the frames (it becomes the frames folder
    // at the stop), the concat list, the last file (forgotten after a failed
    // write) and the name of the last file written.
    std::filesystem::path folder;
    std::string list;
    std::optional<LastFile> last;
    std::string last_name;

    Output() = default;
    Output(Output&& o) noexcept;
    Output& operator=(Output&& o) noexcept;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();
    // Kills an encoder still running and removes the staged files.
    void abandon();
};

struct Recorder {
    Output output;
    std::filesystem::path video;    // as named in the settings
    std::uint64_t frame_files = 0;  // folder mode: PNG files written
    Picture window;                 // every alpha 255
    std::uint64_t generation = 1;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    Limits limits;
    bool pointer_switch = false;
    bool frames_switch = false;
    std::uint32_t width = 0;  // the frame size
    std::uint32_t height = 0;
    bool dark = false;
    Rect view;
    std::optional<Ring> ring;
    std::optional<ClickMark> click;
    std::optional<Point> pointer;
    std::optional<Rect> target;
    std::optional<Caption> caption;
    std::optional<Fade> fade;
    std::optional<CachedFrame> cached;
    std::uint64_t frames = 0;  // frames written: the video's clock
    std::uint64_t digest = 0xcbf29ce484222325ull;
    std::uint64_t distinct = 0;
    std::vector<Cue> caption_cues;
    std::vector<ChapterMark> chapters;
    // Narration: settings copy, end frame, cues, clips and texts not spoken.
    narrate::RecordingNarration narration;
    // The name of the signal that asked the run to stop ("SIGTERM"); none
    // (or no function): go on. Looked at before every frame and when the
    // stop decides how the recording ends.
    std::function<std::optional<std::string>()> stop_requested;
    // The signal for which a frame was refused: the step was cut short.
    std::optional<std::string> stopped_by;
    bool stopping = false;  // the stop has begun: its frames are never refused
};

// What starting a recording takes: the video path (empty: off), frames per
// second (1 to 120), hold seconds, the pointer and frames switches and the
// window's theme.
struct StartSettings {
    std::string video;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool pointer = false;
    bool frames = false;
    bool dark = false;
    Limits limits;
};

// ---------------------------------------------------------------------------
// Starting, writing, stopping
// ---------------------------------------------------------------------------

// The hash of a frame's bytes (64-bit, over little-endian 8-byte words).
std::uint64_t frame_hash(std::span<const std::uint8_t> bytes);
// The digest after one more frame of this hash.
std::uint64_t digest_step(std::uint64_t digest, std::uint64_t hash);
// Frames for d seconds: round(d x fps) half away from zero; 0 for negative or
// not-a-number durations.
std::uint64_t frames_for(double seconds, std::uint32_t fps);

// The text as one word of the POSIX shell: in single quotes, a single quote
// written '\''.
std::string shell_quote(std::string_view text);
// The file the encoder writes before the stop puts it in place:
// "{stem}.part-{tag}.{ext}" beside the video, or "{stem}.part.{ext}" without a
// tag (the name that earlier versions used for every recording). A stem too
// long for that name and the names made from it is cut and ends in "~" and a
// hash of the whole name.
std::filesystem::path part_path(const std::filesystem::path& video, std::string_view tag = {});
// The lock file of a recording: ".{stem}.lock" beside the video (a stem too
// long cut as above).
std::filesystem::path lock_path(const std::filesystem::path& video);
// Whether a file name in the video's folder is something a recording of that
// video leaves only when it is killed: the encoder's file of any tag (with
// its narration track and mux copy), the temporaries of the side files, of
// the partial recording and its side files, and the staging folders of the
// frames.
bool leftover_of(std::string_view name, const std::filesystem::path& video);
// Where a recording of a run that stopped early is kept: "{stem}.partial.{ext}"
// beside the video (a stem too long for its side files' names cut as above).
std::filesystem::path partial_path(const std::filesystem::path& video);
// The folder-mode command line that makes the video from "frames.txt".
std::string make_video_command(std::uint32_t fps, const std::filesystem::path& video);
// "{stem}.{suffix}" beside the video ("video" when the path has no file name).
std::filesystem::path sibling_path(const std::filesystem::path& video, std::string_view suffix);
// The frames folder of folder mode: "{stem}_frames" beside the video.
std::filesystem::path frames_folder(const std::filesystem::path& video);
// {"file": path}.
json::Value file_reply(const std::filesystem::path& path);
// "could not write {}: {}".
std::string write_error_text(const std::filesystem::path& path, std::string_view error);

// A new recorder over the first window picture (straight RGBA, width x height
// x 4 bytes), with the ffmpeg of probe_ffmpeg. It takes the lock of the name
// and removes the leftovers of killed recordings of it (leftover_of). Errors:
// video_name::check's, probe_ffmpeg's, "could not record {}: it is a folder",
// "another run is writing {}", "could not start ffmpeg: {}", "could not make
// {}: {}", "could not write {}: {}" (also for a name where a device, a FIFO or
// a socket stands).
vn::Result<Recorder, std::string> start_recording(const StartSettings& settings,
                                                  const Picture& first);
// The same with the ffmpeg program given (none: folder mode unless off).
vn::Result<Recorder, std::string> start_recording_with(const StartSettings& settings,
                                                       const Picture& first,
                                                       const std::optional<std::string>& ffmpeg);

// Installs a new window picture (alpha forced to 255) and raises the
// generation; a running highlight ring ends (from the second picture on).
void set_window_picture(Recorder& rec, const Picture& picture);

// Accepts one composed frame under its key. Errors: "the run was stopped by
// {} before this step ended" (the recording was asked to stop, outside its
// stop), "ffmpeg is closed", "ffmpeg stopped taking frames: {}", "frame
// size", "could not write {}: {}". A failed frame leaves the counters and the
// cache unchanged.
vn::Result<vn::Unit, std::string> write_frame(Recorder& rec, std::span<const std::uint8_t> frame,
                                              const std::string& key);

// How a recording ends. Whole: the run did all its steps, and the video and
// its side files take their names. Partial: the run stopped early (a step
// failed, a signal came); what was recorded is kept as partial_path's file
// with its side files ("{stem}.partial.srt", ...), the reply says so under
// "partial", and the video of the recording's name and its side files stay
// as they were.
enum class Ending : std::uint8_t { Whole, Partial };

// How a stop ended: its reply, how the recording was kept, and the signal
// that made a stop asked to be whole keep the recording as partial.
struct StopResult {
    json::Value reply;
    Ending ending = Ending::Whole;
    std::optional<std::string> stopped_by;
    // The signal that cut short the frames the stop still owed (a caption's
    // or a narration's rest): the video ends at its moment. A whole stop so
    // cut says so in its reply under "cut".
    std::optional<std::string> cut_by;
};

// Decides first how the recording ends: a stop asked to be whole that a
// signal has come for (stop_requested, or a frame refused for one) keeps it
// as partial; once decided, nothing changes it. Then catches up with
// narration and caption (up to a signal, which cuts the video at its
// moment: StopResult::cut_by), ends the output and writes the side files, the
// narration track and the mux, checks the encoded file (the encoder's error
// output holds no "Error" line; ffprobe reads a video stream, an audio stream
// when narrated, and the length of the frames written) and then puts
// everything in place; returns the stop reply. Errors: the frame
// writer's, "no frame was recorded, so nothing was written to {}", "ffmpeg:
// {}", "ffmpeg did not finish within {} and was stopped", "ffmpeg could not
// write {} ({})", "ffmpeg could not write {}: {}" (an error line, or what the
// check found), "could not check {}: {}" (ffprobe could not run), "ffmpeg went
// away", "could not write frames.txt: {}", "could not write {}: {}" (putting
// a file in place), and those of the side files and the narration; after any
// of them nothing of this recording is in place. Consumes the recorder: the
// recording has ended either way.
vn::Result<StopResult, std::string> stop_recording(Recorder&& rec, Ending ending = Ending::Whole);

// The narration step's view of the recorder (valid while rec lives and does
// not move).
narrate::Recording narration_recording(Recorder& rec);

// ---------------------------------------------------------------------------
// Frame composition
// ---------------------------------------------------------------------------

// The overlays of one frame, each with its progress at that frame.
struct RingOverlay {
    Rect rect;
    double alpha = 0.0;
};
struct ClickOverlay {
    Point point;
    std::uint64_t age = 0;  // frames since the click
    double progress = 0.0;  // age over the circle's frames
};
struct FadeOverlay {
    const Picture* picture = nullptr;  // the fade overlay's
    double opacity = 0.0;
};
struct CaptionOverlay {
    const Picture* picture = nullptr;  // the caption's
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    double alpha = 0.0;
    float lift = 0.0f;
    std::int32_t x = 0;  // where its top-left corner is drawn
    std::int32_t y = 0;
};
// What a frame shows over the window, in drawing order; an overlay that is not
// drawn is absent. The frame's key and its drawing both read it, so a frame's
// look is decided once. The pictures are the recorder's: valid until it
// changes its fade overlay or caption.
struct Overlays {
    std::optional<RingOverlay> ring;
    std::optional<ClickOverlay> click;
    std::optional<Point> pointer;  // drawn: the pointer switch is on
    std::optional<FadeOverlay> fade;
    std::optional<CaptionOverlay> caption;
};

// Composes the next frame (or reuses the cached one) and writes it.
vn::Result<vn::Unit, std::string> add_frame(Recorder& rec);
// The overlays of the next frame. Advances the animations that keep state in
// the recorder: the caption's lift moves one step and a fade that has run out
// ends. add_frame calls it once per frame.
Overlays next_overlays(Recorder& rec);
// The key of a frame with these overlays: the picture generation, the view,
// the pointer, each overlay with its progress and the theme. Equal keys mean
// equal pixels.
std::string frame_key(const Recorder& rec, const Overlays& overlays);
// The view rectangle of the window picture at the frame size (straight RGBA,
// alpha 255), sampled bilinearly unless the view is the whole picture at its
// own size.
std::vector<std::uint8_t> crop_to_view(const Recorder& rec);
// The closed outline of the pointer arrow at scale k, offset (ox, oy), with its
// tip at (tx, ty).
paint::Path pointer_arrow(double k, double ox, double oy, double tx, double ty);
// The highlight ring's alpha at the current frame; none when it is not drawn.
std::optional<double> ring_alpha(const Recorder& rec);
// The caption's alpha at the current frame; none when it is not visible.
std::optional<double> caption_alpha(const Recorder& rec);
// The fade overlay's opacity at the current frame; none when it has run out.
std::optional<double> fade_opacity(const Recorder& rec);
// Whether the target rectangle, in frame pixels, overlaps a caption box at
// (left_x, bottom_y) of box_w x box_h grown by 12 x s on every side.
bool target_over_caption(const Recorder& rec, double left_x, double bottom_y, double box_w,
                         double box_h);
// The accent colour of overlays and title cards.
paint::Color accent(bool dark);

// ---------------------------------------------------------------------------
// Timed effects
// ---------------------------------------------------------------------------

// The zoomed view of a region: a square of side min(max(1.16 w, 1.16 h, 0.32),
// 1) around its centre, kept inside the window; the whole window for none.
Rect zoom_target(const std::optional<Rect>& region);
// Eases the view to the region's zoom over max(frames of seconds, 1) frames.
vn::Result<vn::Unit, std::string> zoom_to_region(Recorder& rec, const std::optional<Rect>& region,
                                                 float seconds);
// Rings the region for the frames of seconds and adds them.
vn::Result<vn::Unit, std::string> highlight_region(Recorder& rec, Rect region, float seconds);
// Adds the frames of seconds.
vn::Result<vn::Unit, std::string> hold(Recorder& rec, float seconds);
// Waits for the narrated text to end, then marks a chapter.
vn::Result<vn::Unit, std::string> mark_chapter(Recorder& rec, std::string_view title);
// Marks a chapter at the current frame with the trimmed title (blank: none).
void push_chapter(Recorder& rec, std::string_view title);

// ---------------------------------------------------------------------------
// Title cards and captions (record_text.cpp)
// ---------------------------------------------------------------------------

// Asked between the words of a text being laid out (each word costs a layout
// of its line): true gives the layout up. Empty: never given up.
using GiveUp = std::function<bool()>;

// The SVG text of a title card of frame size width x height.
std::string title_card_svg(std::string_view title, std::string_view subtitle, bool dark,
                           std::uint32_t width, std::uint32_t height);
// The same; none when give_up said so.
std::optional<std::string> title_card_svg_until(std::string_view title, std::string_view subtitle,
                                                bool dark, std::uint32_t width,
                                                std::uint32_t height, const GiveUp& give_up);
// A full-frame title card held for seconds, fading in from the window (from
// black at the start of the video). Errors: text_limits::check's for a title
// or a line under it beyond text_limits::kTitleChars (before anything is
// drawn), "the title card could not be drawn", "frame size", the frame
// writer's, "the run was stopped by {} before this step ended" when a signal
// came while the card was laid out.
vn::Result<vn::Unit, std::string> title_card(Recorder& rec, std::string_view title,
                                             std::string_view subtitle, float seconds,
                                             const std::optional<std::string>& chapter);

// A caption's layout: its SVG text and box size.
struct CaptionLayout {
    std::string svg;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The caption of text for a frame of width x height; none when no line fits
// or give_up said so.
std::optional<CaptionLayout> caption_layout(std::string_view text, std::uint32_t width,
                                            std::uint32_t height, const GiveUp& give_up = {});
// Lets the caption on screen run out, then shows text for seconds (blank text:
// only the first part). Errors: text_limits::check's for a text beyond
// text_limits::kCaptionChars (before anything else), "the caption could not be
// drawn", the frame writer's, "the run was stopped by {} before this step
// ended" when a signal came while the text was laid out.
vn::Result<vn::Unit, std::string> caption_box(Recorder& rec, std::string_view text, float seconds);

// ---------------------------------------------------------------------------
// SVG text (record_text.cpp)
// ---------------------------------------------------------------------------

// The fonts of recording texts: Liberation Sans (default and sans-serif) and
// DejaVu Sans, built once and shared.
const svg::FontSet& svg_text_options();
// The SVG text drawn at width x height (0 counts as 1), one unit a pixel;
// none when it is not SVG or the size cannot be held (width 2^29 or more).
std::optional<Picture> render_svg(std::string_view svg_text, std::uint32_t width,
                                  std::uint32_t height);
// The laid-out width of one line of text in pixels (0 for blank text).
float text_width(std::string_view text, float size, bool bold);
// The text's words: the runs between Unicode white space, none empty.
std::vector<std::string> words_of(std::string_view text);
// The text's words filled greedily into lines at most limit wide.
std::vector<std::string> wrap_text(std::string_view text, float size, float limit, bool bold);
// The same, asking give_up before each word; none when it said so.
std::optional<std::vector<std::string>> wrap_text_until(std::string_view text, float size,
                                                        float limit, bool bold,
                                                        const GiveUp& give_up);
// A number in its shortest form ("70", "46.5").
std::string short_number(double v);

// ---------------------------------------------------------------------------
// Side files (record_side.cpp)
// ---------------------------------------------------------------------------

struct SourceCue {
    std::string text;
    double start = 0.0;
    double end = 0.0;
    bool operator==(const SourceCue&) const = default;
};

// The subtitle cues of source cues: texts over 84 characters cut at sentences,
// then clauses, then words, with times shared by character count.
std::vector<SourceCue> split_cues(std::span<const SourceCue> cues);
// Trimmed pieces of text, closed after a mark that ends the text or stands
// before white space; empty pieces dropped.
std::vector<std::string> split_after_marks(std::string_view text, const char32_t (&marks)[3]);
// The text broken once at the space nearest its middle when over 42 characters.
std::string two_line_text(std::string_view text);
// "HH:MM:SS,mmm" (separator ',' or '.').
std::string subtitle_time(double seconds, char separator);
// "M:SS" below an hour, "H:MM:SS" from an hour.
std::string short_time(double seconds);

// Files written at a stop, each staged beside its final name and put in
// place together by commit (or removed with the batch).
class Batch {
  public:
    // Stages the bytes as the file at path. Error: "could not write {}: {}".
    vn::Result<vn::Unit, std::string> add(const std::filesystem::path& path,
                                          std::string_view bytes);
    bool has(const std::filesystem::path& path) const;
    // Renames every staged file into place. Error: "could not write {}: {}".
    vn::Result<vn::Unit, std::string> commit();

  private:
    std::vector<files::Staged> files_;
};

// The suffixes of a video's side files that a stop writes or removes.
inline constexpr std::string_view kSideSuffixes[] = {"srt", "vtt", "chapters.txt", "narration.txt",
                                                     "narration.wav"};

// Stages "{stem}.srt" and "{stem}.vtt", "{stem}.chapters.txt" and
// "{stem}.narration.txt" as far as the recording has cues, chapters and
// narration, adding "subtitles", "chapters" and "narration" to the reply.
// Error: "could not write {}: {}".
vn::Result<vn::Unit, std::string> stage_side_files(const Recorder& rec,
                                                   const std::filesystem::path& video,
                                                   json::Value& reply, Batch& batch);
// The same, put in place at once.
vn::Result<vn::Unit, std::string> write_side_files(const Recorder& rec,
                                                   const std::filesystem::path& video,
                                                   json::Value& reply);

// v rounded half away from zero into 32 bits: NaN gives 0, values beyond the
// range the nearest end.
inline std::int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    v = std::round(v);
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

}  // namespace record
