#include "client/start/Settings.h"

#include <algorithm>
#include <optional>

#include "client/start/StartupFiles.h"
#include "core/BoundedText.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "core/SensitiveMemory.h"
#include "core/ThreadControl.h"
#include "platform/files/GameFiles.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/ExecutablePath.h"
#include "platform/settings/DataProtection.h"
#include "platform/time/Clock.h"

#ifndef MRV_OLD_PASSWORD_XOR
#error "MRV_OLD_PASSWORD_XOR is set by the build (client/start/CMakeLists.txt)"
#endif

std::atomic<uint16_t> ClientVersion{7};
char LoginName[kLoginFieldBytes] = {};
char LoginPassword[kLoginFieldBytes] = {};
char ServerText[250] = {};
int32_t SavePasswordFlag = 0;

namespace {

// The mark needs no constructor of the table's (its entries start empty),
// so it may be set while the globals are made.
[[maybe_unused]] const bool g_passwordMarked =
    SensitiveMemory::Register(LoginPassword, sizeof LoginPassword);

// The game server when the store names none.
constexpr const char* kDefaultServerText = "127.0.0.1";
constexpr const char* kDefaultAccountName = "Guest";
// What "MusicVolume" reads as when it is missing: the speed test then decides.
constexpr uint32_t kMusicVolumeNotSet = 100;
constexpr uint32_t kSpeedTestCount = 15000000;
constexpr uint32_t kFastMachineMs = 500;
// Earlier versions stored the password with each byte XOR this one (a
// deployment setting).
constexpr uint8_t kOldPasswordXor = MRV_OLD_PASSWORD_XOR;
constexpr size_t kIgnoreNameMax = 998;
constexpr const char* kIgnoreFileName = "Ignore.Txt";

// "OnlyBox": read before the login and written back unchanged after it.
uint32_t g_onlyBox = 0;

RegKeyHandler& MainKey() {
  return TheRegKeyHandler;
}

uint32_t ReadNumber(const char* name, uint32_t defaultValue) {
  return MainKey().GetProfileIntA(name, defaultValue);
}

// The folder of the client's own program, without a trailing separator.
std::string ProgramFolder() {
  const std::string path = platform::ExecutablePath();
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Values outside their ranges: the brightness step indexes its palettes and
// the levels are what sounds take.
uint8_t GammaStepOf(uint32_t stored) {
  return stored >= 1 && stored <= 7 ? static_cast<uint8_t>(stored) : 1;
}
uint8_t LevelOf(uint32_t stored) {
  return static_cast<uint8_t>(std::min<uint32_t>(stored, 10));
}

void ReadMusicVolume() {
  uint32_t volume = ReadNumber("MusicVolume", kMusicVolumeNotSet);
  if (volume == kMusicVolumeNotSet) {
    // Music on only where the machine has the time for it.
    const uint32_t decided = MachineIsFast() ? 10 : 0;
    volume = ReadNumber("MusicVolume", decided);
    MainKey().WriteProfileInt("MusicVolume", decided);
  }
  TheClientConfig.MusicVolume = LevelOf(volume);
}

void AddIgnoreLines(std::string_view text) {
  NameList& list = TheClientConfig.IgnoreList;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    line = line.substr(0, line.find('\r'));
    list.Add(line.substr(0, kIgnoreNameMax));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

bool MachineIsFast() {
  const uint32_t start = platform::NowMs();
  // Volatile, so the count is not folded away.
  volatile uint32_t count = kSpeedTestCount;
  while (count > 0) count = count - 1;
  return !platform::HasElapsed(platform::NowMs(), start, kFastMachineMs - 1);
}

void OpenSettingsKey() {
  RegKeyHandler& key = MainKey();
  if (key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey)) return;
  platform::OutputDebugText("**** CREATING REGISTRY ****\r\n");
  // A key that cannot be made stores none of the writes below; the reads
  // then give the same defaults.
  (void)key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey);
  key.WriteProfileStringA("AccountName", kDefaultAccountName);
  key.WriteProfileStringA("AccountPassword", "");
  key.WriteProfileInt("LockTarget", 0);
  key.WriteProfileInt("Shout", 1);
  key.WriteProfileInt("GamaCorrection", 1);
  key.WriteProfileInt("PageSound", 1);
  key.WriteProfileInt("MusicVolume", 10);
  key.WriteProfileInt("SoundVolume", 10);
  key.WriteProfileInt("SavePassword", 0);
  key.WriteProfileInt("Dither", 1);
  key.WriteProfileInt("OnlyBox", 0);
  key.WriteProfileStringA("Path", ProgramFolder());
}

void ReadStartSettings() {
  RegKeyHandler& key = MainKey();
  ClientConfig& config = TheClientConfig;
  ClientVersion = static_cast<uint16_t>(ReadNumber("Version", 7));
  CopyBoundedText(LoginName, key.GetProfileStringA("AccountName", kDefaultAccountName));
  SensitiveMemory::Wipe(LoginPassword, sizeof LoginPassword);
  CopyBoundedText(ServerText, key.GetProfileStringA("MRVServerIP2", kDefaultServerText));
  config.GammaStep = GammaStepOf(ReadNumber("GamaCorrection", 1));
  ReadMusicVolume();
  config.NoMusic = ReadNumber("NoMusic", 0) & 0xFF;
  config.SoundVolume = LevelOf(ReadNumber("SoundVolume", 10));
  config.Kelbo = static_cast<uint16_t>(ReadNumber("Kelbo", 20002));
  for (size_t i = 0; i < config.CDTracks.size(); ++i) {
    const std::string name = "CDTrack" + std::to_string(i);
    config.CDTracks[i] = static_cast<uint8_t>(ReadNumber(name.c_str(), 0));
  }
  config.CDMusic = 0;
}

void ReadIgnoreFile() {
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::EmptyIgnoreList,
                               [] { TheClientConfig.IgnoreList.Empty(); });
  const std::optional<std::vector<uint8_t>> bytes = platform::ReadGameFile(kIgnoreFileName);
  if (!bytes) {
    // The file is optional: only one that is there and can't be read is told.
    if (platform::GameFileExists(kIgnoreFileName) && CheckStartupFile(kIgnoreFileName))
      ReportStartupFile(kIgnoreFileName, "cannot be read");
    return;
  }
  AddIgnoreLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void ReadPasswordSettings() {
  RegKeyHandler& key = MainKey();
  SavePasswordFlag = static_cast<int32_t>(ReadNumber("SavePassword", 0));
  g_onlyBox = ReadNumber("OnlyBox", 0);
  if (SavePasswordFlag != 1) return;
  std::string password = ReadStoredPassword(key.GetProfileStringA("AccountPassword", ""));
  CopyBoundedText(LoginPassword, password);
  SensitiveMemory::WipeText(password);
}

void WriteBackLoginSettings() {
  RegKeyHandler& key = MainKey();
  key.WriteProfileStringA("MRVServerIP2", ServerText);
  key.WriteProfileInt("SavePassword", static_cast<uint32_t>(SavePasswordFlag));
  key.WriteProfileInt("OnlyBox", g_onlyBox);
  key.WriteProfileStringA("AccountName", LoginName);
  // Unticking the box forgets the saved password.
  key.WriteProfileStringA("AccountPassword",
                          SavePasswordFlag == 1 ? ProtectStoredPassword(LoginPassword) : "");
}

void ReadGameSettings() {
  ClientConfig& config = TheClientConfig;
  config.Windowed = 0;
  config.ChatTextColour = 48830;
  config.TextShowDelay = 300;
  config.Dither = ReadNumber("Dither", 1);
  const uint32_t debug = ReadNumber("Debug", 0);
  config.DebugMode = debug == ClientConfig::kDebugModeOn ? debug : 0;
  config.LockTarget = ReadNumber("LockTarget", 0);
  config.Shout = ReadNumber("Shout", 1);
  config.PageSound = ReadNumber("PageSound", 1);
}

std::string ProtectStoredPassword(std::string_view password) {
  if (password.empty()) return std::string();
  return platform::ProtectData(password).value_or(std::string());
}

std::string ReadStoredPassword(std::string_view stored) {
  std::string password;
  switch (platform::UnprotectData(stored, &password)) {
    case platform::UnprotectResult::Ok:
      break;
    case platform::UnprotectResult::NotProtected:
      password.assign(stored);
      for (char& c : password) c = static_cast<char>(static_cast<uint8_t>(c) ^ kOldPasswordXor);
      break;
    case platform::UnprotectResult::Failed:
      SensitiveMemory::WipeText(password);
      return std::string();
  }
  // A byte that decoded to 0 ends the text, as it does in the dialog's field.
  password.resize(std::min({password.size(), password.find('\0'), sizeof LoginPassword - 1}));
  return password;
}
