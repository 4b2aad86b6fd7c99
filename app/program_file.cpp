/*
 * Settles at the call which file stands for the external program, then installs a runner that
 * starts that file for each command line and reports the starts that succeed.
 */
#include "program_file.hpp"

#include <QCoreApplication>
#include <string_view>
#include <system_error>
#include <utility>

#include "runtime/external_program.hpp"

namespace kw::demo {

void UseProgramFile(const kw::demo::Profile& profile, const std::filesystem::path& profilePath,
                    std::function<void(kw::ThreadNumber caller)> started) {
  std::filesystem::path program;
  if (!profile.externalProgram.empty()) {
    program = profile.externalProgram;
    // With a profile at /etc/p/a.conf, the name bin/x becomes /etc/p/bin/x.
    if (program.is_relative()) program = profilePath.parent_path() / program;
  } else {
    // Installed, the stand-in lies in libexec/kwomd; in the build tree beside the host.
    const std::filesystem::path self = QCoreApplication::applicationDirPath().toStdString();
    const auto libexec = self.parent_path() / "libexec" / "kwomd";
    // With `ec` a failed lookup does not throw: it counts as absent, and the host's own folder is
    // taken.
    std::error_code ec;
    program = (std::filesystem::exists(libexec / "Tavirox", ec) ? libexec : self) / "Tavirox";
  }
  kw::SetProgramRunner([program, started = std::move(started)](std::string_view line) {
    const bool ran = kw::SpawnProgram(line, program);
    if (ran && started) started(kw::threads::Current());
    return ran;
  });
}

}  // namespace kw::demo
