// The names a recording may have: checked wherever a recording is named (the
// command line, a script's "record", a record start step), so that a name no
// video can have is refused before anything runs.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace video_name {

// Whether a name can name a recording: empty (nothing is written), or a file
// name ending in ".mp4", ".mkv" or ".mov" (any case) with a stem before it.
// Error: "\"{}\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording
// is H.264 video)".
vn::Result<vn::Unit, std::string> check(std::string_view name);

}  // namespace video_name
