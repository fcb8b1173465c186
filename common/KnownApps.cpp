/*
 * Holds a fixed table of program file names and display names, handed out whole by KnownApps and
 * searched from the top by KnownAppDisplayName. The rows are constants, so the span and its views
 * stay valid for the whole run.
 */
#include "common/KnownApps.h"

namespace tesselin {

namespace {

constexpr KnownApp kKnownApps[] = {
    {u"windowsterminal.exe", u"Windows Terminal"},
    {u"conhost.exe", u"Console windows (cmd, PowerShell)"},
    {u"powershell_ise.exe", u"Windows PowerShell ISE"},
    {u"code.exe", u"Visual Studio Code"},
    {u"code - insiders.exe", u"Visual Studio Code - Insiders"},
    {u"cursor.exe", u"Cursor"},
    {u"devenv.exe", u"Visual Studio"},
    {u"rider64.exe", u"JetBrains Rider"},
    {u"idea64.exe", u"IntelliJ IDEA"},
    {u"pycharm64.exe", u"PyCharm"},
    {u"webstorm64.exe", u"WebStorm"},
    {u"clion64.exe", u"CLion"},
    {u"goland64.exe", u"GoLand"},
    {u"phpstorm64.exe", u"PhpStorm"},
    {u"rubymine64.exe", u"RubyMine"},
    {u"datagrip64.exe", u"DataGrip"},
    {u"rustrover64.exe", u"RustRover"},
    {u"studio64.exe", u"Android Studio"},
    {u"keepass.exe", u"KeePass"},
    {u"keepassxc.exe", u"KeePassXC"},
    {u"1password.exe", u"1Password"},
    {u"bitwarden.exe", u"Bitwarden"},
    {u"enpass.exe", u"Enpass"},
};

}  // namespace

std::span<const KnownApp> KnownApps() { return kKnownApps; }

std::u16string KnownAppDisplayName(std::u16string_view key) {
  for (const KnownApp& app : kKnownApps) {
    // Case counts and the keys are lower case, so Code.exe finds nothing.
    if (app.key == key) return std::u16string(app.displayName);
  }
  // No row has an empty display name, so an empty result can only mean an unknown key.
  return {};
}

}  // namespace tesselin
