// Which file the demo runs as the external program.
#pragma once

#include <filesystem>
#include <functional>

#include "demo/profile.hpp"
#include "runtime/threads.hpp"

namespace kw::demo {

// The external program is the file the profile names (relative to the profile's folder),
// or the stand-in Tavirox installed with this program; it is run as that file, whatever PATH holds.
// `started` hears each run that started, on the caller's thread.
void UseProgramFile(const kw::demo::Profile& profile, const std::filesystem::path& profilePath,
                    std::function<void(kw::ThreadNumber caller)> started);

}  // namespace kw::demo
