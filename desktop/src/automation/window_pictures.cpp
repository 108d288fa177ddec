// Pictures of the window for screenshots and recordings, and state files.
#include "automation/window_pictures.h"

#include "automation/screen_regions.h"
#include "automation/snapshot.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/renderer_names.h"

namespace automation {
namespace {

// Only A to Z in `s` are folded, so `tail` has to be given in lower case: "Shot.PNG" matches
// ".png", while a tail of ".PNG" could match nothing. The length test comes first because
// `s.size() - tail.size()` is unsigned and would wrap around for a shorter `s`.
bool ends_with_ignoring_case(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// Why a file cannot be written under a name that ends in "/": it names a
// folder (the system's own answer, "No such file or directory", would send
// the user looking for a missing folder). None for any other name; an
// existing folder's name without "/" gets the system's "Is a directory".
std::optional<std::string> folder_cause(const std::string& path) {
    // The emptiness test must stay in front, since back() on an empty string is undefined.
    if (!path.empty() && path.back() == '/') return std::string(kFolderNameCause);
    return std::nullopt;
}

}  // namespace

// The clock starts here and not at the request, so the wait measured by capture_frame includes the
// time before its first call.
Capture begin_capture(automation_port::Port& port) { return Capture{port.now(), false}; }

CaptureWait capture_frame(Capture& capture, const automation_port::Picture& picture,
                          automation_port::Port& port) {
    // A picture counts only once this capture has asked for one; the flag is what tells it from a
    // picture left over from an earlier request.
    if (picture && capture.requested) return CaptureWait::Carry;
    // The comparison is strict: at exactly 20 s the capture still waits, and a picture that
    // arrives late is still carried because the test above runs first.
    if (!picture && capture.requested)
        return port.now() - capture.started > kPictureTimeout ? CaptureWait::TimedOut
                                                              : CaptureWait::Keep;
    // Not asked yet, or a picture of an earlier request: ask now.
    port.request_picture();
    // Stays on for the rest of the capture, so later frames wait without asking again.
    capture.requested = true;
    return CaptureWait::Keep;
}

std::string_view renderer_word(std::uint8_t renderer) {
    return renderer_names::short_name(renderer, "none");
}

vn::Result<json::Value, std::string> save_screenshot(const window::Rgba& image,
                                                     const std::string& path,
                                                     const std::optional<std::string>& region,
                                                     const app::AppState& state,
                                                     float pixels_per_point) {
    auto picture = screenshot_picture(image);
    if (!picture.ok()) return vn::Err{picture.error()};
    window::Rgba out = std::move(picture).value();
    if (region) {
        // The region is looked up in the pixel size of the uncut picture, so this has to run
        // before `out` is replaced by its cut. A region that cannot be found is reported before a
        // bad file name is.
        auto rect = find_region(*region, state, out.width, out.height, pixels_per_point);
        if (!rect.ok()) return vn::Err{rect.error()};
        out = crop(out, rect.value());
    }
    if (!ends_with_ignoring_case(path, ".png"))
        return vn::Err{"could not save " + path + ": the file name must end in .png"};
    // Tested after the cut, so a region that leaves no pixels is refused here as well, before the
    // encoder sees it.
    if (out.width == 0 || out.height == 0)
        return vn::Err{"could not save " + path + ": the picture is empty"};
    // Written whole beside its name and renamed over it: a full disk leaves
    // an earlier picture of that name whole, and a link there is replaced.
    auto bytes = png::encode_rgba(out.pixels, out.width, out.height);
    if (!bytes.ok()) return vn::Err{"could not save " + path + ": " + bytes.error()};
    auto written = files::write_whole(std::filesystem::path(path), bytes.value());
    if (!written.ok()) return vn::Err{"could not save " + path + ": " + written.error().reason};
    json::Value reply = json::Value::object();
    reply.append("file", json::Value::string(path));
    // Sizes come from `out`, so with a region the reply gives the size of the cut and not of the
    // window.
    reply.append("width", json::Value::number(out.width));
    reply.append("height", json::Value::number(out.height));
    reply.append("renderer", json::Value::string(std::string(renderer_word(state.renderer))));
    return reply;
}

vn::Result<StartedRecording, std::string> start_recording_from(
    const window::Rgba& image, const RecordingRequest& request, bool dark,
    const narrate::NarrationSettings& narration) {
    // A picture that cannot be used ends the step here, before record::start_recording has been
    // called.
    auto picture = screenshot_picture(image);
    if (!picture.ok()) return vn::Err{picture.error()};
    record::StartSettings settings;
    settings.video = request.path;
    settings.fps = request.fps;
    settings.hold = request.hold;
    settings.pointer = request.pointer;
    settings.frames = request.frames;
    settings.dark = dark;
    auto started = record::start_recording(settings, recorder_picture(picture.value()));
    if (!started.ok()) return vn::Err{started.error()};
    // The recorder is moved out of `started`, so everything below reads `out.recorder`. The reply
    // therefore gives the width, height and fps the recorder holds, not those of the request.
    StartedRecording out{std::move(started).value(), json::Value::object()};
    out.recorder.narration.settings = narration;
    out.reply.append("recording", json::Value::string(request.path));
    out.reply.append("width", json::Value::number(out.recorder.width));
    out.reply.append("height", json::Value::number(out.recorder.height));
    out.reply.append("fps", json::Value::number(out.recorder.fps));
    return out;
}

vn::Result<vn::Unit, std::string> video_frame(record::Recorder* recorder, const window::Rgba& image,
                                              bool dark, float hold) {
    auto picture = screenshot_picture(image);
    if (!picture.ok()) return vn::Err{picture.error()};
    // This test follows the picture check, so an unusable picture is an error even when nothing is
    // being recorded.
    if (!recorder) return vn::Unit{};
    // The pixels and the theme must be stored before record::hold, which is handed just the
    // recorder and the time and so has to find the new picture there.
    keep_frame_pixels(*recorder, picture.value());
    recorder->dark = dark;
    return record::hold(*recorder, hold);
}

vn::Result<json::Value, std::string> snapshot_reply(const app::AppState& state,
                                                    automation_port::Port& port,
                                                    const std::optional<std::string>& path) {
    json::Value snap = state_snapshot(state, port);
    json::Value reply = json::Value::object();
    if (!path) {
        reply.append("state", std::move(snap));
        return reply;
    }
    // Asked before writing, so a name such as "out/" gets this cause instead of the system's
    // answer.
    if (auto why = folder_cause(*path)) return vn::Err{record::write_error_text(*path, *why)};
    auto written = files::write_whole(*path, json::write_pretty(snap) + "\n");
    // The error's whole message is passed on as it stands, unlike in save_screenshot, which puts
    // its own beginning in front of the bare reason.
    if (!written.ok()) return vn::Err{written.error().message};
    return record::file_reply(*path);
}

}  // namespace automation
