/*
 * Brings the game from a bare window to a running client, in an order that later steps depend on.
 * InitGame calls the helpers one after another, and they pass results on through shared globals:
 * the settings decide on music and windowed mode, the display gives the back surface on which the
 * fonts are measured, and the fonts go into the title texts and the tile set. When a step ends the
 * program, InitGame returns early. Exceptions from loading the art become an exit message and a
 * quit.
 */
#include "client/start/InitGame.h"

#include <exception>
#include <memory>
#include <new>
#include <string>

#include "audio/CDAudio.h"
#include "audio/GameSoundTable.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "audio/SoundObject.h"
#include "boxes/OptionsBox.h"
#include "client/cases/GamePacketBoxes.h"
#include "client/cases/PacketTypeStats.h"
#include "client/loop/DrawTimer.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/GameHotkeys.h"
#include "client/loop/GameMouse.h"
#include "client/loop/GameQuickCast.h"
#include "client/loop/MainWindow.h"
#include "client/loop/MaintenanceThread.h"
#include "client/start/CrashMail.h"
#include "client/start/DecodeDialog.h"
#include "client/start/DialogResources.h"
#include "client/start/LoginDialog.h"
#include "client/start/LoginHandshake.h"
#include "client/start/QuitSteps.h"
#include "client/start/Settings.h"
#include "client/start/ShowDialog.h"
#include "client/state/GameLoopState.h"
#include "client/state/MainPictures.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/ActivityIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "graphics/PcxImage.h"
#include "graphics/text/FontHandler.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextFont.h"
#include "input/CursorImages.h"
#include "input/MouseThread.h"
#include "platform/files/GameFiles.h"
#include "platform/input/SystemCursor.h"
#include "platform/process/DebugOutput.h"
#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"
#include "platform/window/Window.h"
#include "tilemap/TileSet.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "ui/WarningBox.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldHooks.h"

namespace {

using platform::OutputDebugText;

InitGameObserver g_observer;

void Step(int number) {
  if (g_observer) g_observer(number);
}

// The marker as a new start writes it; the names compare without regard to case.
constexpr const char* kNewDecodeMarkerFile = "Game Files\\md.md";
constexpr const char* kCorruptMusicCaption = "Error";
// Room the sound pack's build needs; without it the decoding dialog tells so.
constexpr size_t kMemoryProbeBytes = 32000000;
constexpr const char* kFontFiles[] = {"Fonts\\be______.TTF", "Fonts\\ked_____.TTF"};
constexpr const char* kGameFace = "Vellanque";
constexpr const char* kSystemFace = "System";
constexpr uint32_t kWhite = 0xFFFFFF;
const std::string kDamagedGameFiles = "The game files are damaged or missing: ";

// Step 8: false when the start-up ends here.
bool CheckSoundPack(platform::WindowHandle window) {
  // With music switched off the pack is neither checked nor built, so a missing pack doesn't stop
  // the start.
  if (TheClientConfig.NoMusic.load() != 0) return true;
  // The marker means the pack is still to be built. The dialog's result is ignored; the quit flag
  // tells whether the start goes on.
  if (platform::GameFileExists(kDecodeMarkerFile)) {
    ShowDialog(kDecodeDialog, DecodeDlgProc);
    return !QuitFlag.load();
  }
  // A file without a known size counts as 0 bytes, so a missing pack takes the same path as a
  // truncated one.
  if (platform::GameFileSize(kSoundPackFile).value_or(0) != kSoundPackSize) {
    platform::MessageBox(window, kCorruptMusicText, kCorruptMusicCaption, platform::MB_OK);
    // The next start builds the pack again.
    (void)platform::WriteGameFile(kNewDecodeMarkerFile, "");
    // Quit doesn't leave this function; the flag test further down turns it into a false result.
    TheThreadControl.Quit();
  }
  {
    // The nothrow form gives null instead of an exception. The block is only a test and is freed
    // at the closing brace, before the game goes on.
    const std::unique_ptr<uint8_t[]> probe(new (std::nothrow) uint8_t[kMemoryProbeBytes]);
    if (!probe) {
      ShowDialog(kDecodeDialog, DecodeDlgProc);
      if (QuitFlag.load()) return false;
    }
  }
  if (QuitFlag.load()) {
    platform::SendMessage(window, platform::WM_CLOSE, 0, 0);
    return false;
  }
  return true;
}

// The music follows the settings record and the player's place.
void ConnectMusic() {
  // NoMusic is passed once, by value, so this must run after ReadStartSettings. The two sources
  // below load the settings and the player's place anew at each call, so a later change needs no
  // new connection.
  SoundObject::SetNoMusic(TheClientConfig.NoMusic.load());
  TheMusicPlayer.SetSettingsSource([] {
    MusicSettings settings;
    settings.musicVolume = TheClientConfig.MusicVolume.load();
    settings.cdMode = TheClientConfig.CDMusic.load() != 0;
    for (size_t i = 0; i < settings.cdTracks.size(); ++i)
      settings.cdTracks[i] = TheClientConfig.CDTracks[i].load();
    return settings;
  });
  TheMusicPlayer.SetPlaceSource([] {
    return MusicPlace{ThePlayer.world, ThePlayer.x, ThePlayer.y};
  });
}

platform::SurfaceDC BackSurfaceDC() {
  return platform::SurfaceDC(BackSurface.Use(),
                             TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
}

// Step 19.
void CreateFonts() {
  TheFontHandler = new FontHandler;
  // Registered as soon as the object exists, so that a quit later in the start-up has the step to
  // free it.
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeFontHandler, FreeFontHandler);
  TheFontHandler->EnumerateFonts();
  FontManager::GetInstance().Init();
  // One face is looked up several times because each font gets its own size below. The scaling
  // relies on separate objects; on a shared one the factors would add up.
  GameTextFont = TheFontHandler->FindFont(kGameFace);
  DefaultTextFont = TheFontHandler->FindFont(kGameFace);
  ReferenceFont = TheFontHandler->FindFont(kGameFace);
  LargeTextFont = TheFontHandler->FindFont(kGameFace);
  MenuTextFont = TheFontHandler->FindFont(kGameFace);
  PageTextFont = TheFontHandler->FindFont(kGameFace);
  SystemTextFont = TheFontHandler->FindFont(kSystemFace);
  ReferenceFont->Create();
  int unit = 0;
  {
    platform::SurfaceDC dc = BackSurfaceDC();
    unit = ReferenceFont->GetTextHeight(dc);
  }
  const struct {
    TextFont* font;
    double size;
  } scaled[] = {{LargeTextFont, 32}, {MenuTextFont, 24},    {PageTextFont, 22},
                {GameTextFont, 22},  {DefaultTextFont, 14}, {SystemTextFont, 8}};
  for (const auto& s : scaled) {
    // The factor is the wanted height over the height of the unscaled game face: with a unit of
    // 16, size 32 scales by 2.0, 22 by 1.375 and 8 by 0.5. SystemTextFont uses that same unit, not
    // its own height.
    s.font->ScaleSize(s.size / unit);
    s.font->Create();
  }
}

// Step 20. A picture that can't be read leaves the screen and every palette
// as the display made them, so the texts that follow still show.
void ShowTitlePicture() {
  PcxImage picture;
  if (!platform::GameFileExists(kTitlePicture) || picture.Load(kTitlePicture) != 0) {
    TheTraceLog << "* WRN = no title picture \"" << kTitlePicture << "\"\r\n";
    std::array<platform::PaletteEntry, platform::kPaletteSize> start{};
    if (const platform::PalettePtr display = TheDisplay->DisplayPalette())
      display->GetEntries(0, platform::kPaletteSize, start.data());
    ThePaletteFader.SetBasePalette(start.data());
    ThePaletteFader.SetGamePalette(start.data());
    return;
  }
  // If the copy throws, the display's palette stays as it was, but the fader still gets the
  // picture's palette after the handler.
  try {
    BackSurface.Use()->Blt(nullptr, picture.GetSurface(), nullptr, platform::DDBLT_WAIT);
    if (const platform::PalettePtr display = TheDisplay->DisplayPalette())
      display->SetEntries(0, platform::kPaletteSize, picture.GetPalette());
  } catch (const std::exception& e) {
    TheTraceLog << "* WRN = title picture: " << e.what() << "\r\n";
  }
  ThePaletteFader.SetBasePalette(picture.GetPalette());
  ThePaletteFader.SetGamePalette(picture.GetPalette());
  picture.Release();
}

void LoadBrightnessPalettes() {
  // Counts from 1, so "Bright1" goes into slot 1, and slot 0 isn't filled here.
  for (int step = 1; step <= kBrightnessPaletteCount; ++step)
    BrightnessPalettes[size_t(step)].LoadPalette(("Bright" + std::to_string(step)).c_str());
  LoadScreenPalette.LoadPalette("LoadScreenP");
}

// Step 21.
void ShowTitleTexts() {
  {
    platform::SurfaceDC dc = BackSurfaceDC();
    LargeTextFont->DrawText(dc, 10, 10, kWhite, 0, TheLanguageText.GetText(1), 0);
    // Leaves 5 pixels between the lines: a height of 32 ends the first line at 42 and puts the
    // second at 47.
    const int y = 15 + LargeTextFont->GetTextHeight(dc);
    const std::string line =
        std::string(TheLanguageText.GetText(9)) + " " + TheLanguageText.GetText(10);
    LargeTextFont->DrawText(dc, 10, y, kWhite, 0, line, 0);
  }
  // The braces above end the device context before the surfaces swap. Only full screen flips; in a
  // window nothing is flipped here.
  if (TheClientConfig.Windowed.load() == 0) PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
}

// Steps 20 to 26: the title, the sounds and the pictures. A sprite, palette
// or sound the game files lack throws.
void LoadGameArt() {
  Step(20);
  ShowTitlePicture();
  LoadBrightnessPalettes();
  Step(21);
  ShowTitleTexts();

  Step(22);
  OpenBoxSound.Load("Open Box", SoundObject::kStaticSound);
  EquipSound.Load("Equip", SoundObject::kStaticSound);
  AlertSound.Load("Vampire Dying", SoundObject::kStaticSound);

  Step(23);
  TheVisualObjectList.LoadObjectSprites();
  TheVisualObjectList.worldTextFont = GameTextFont;
  TheWarningBox.Init(LargeTextFont);

  Step(24);
  // Only the sprite's address is handed over here; its picture is loaded in step 25. The fonts
  // come from step 19.
  TheTileSet.SetFrameArt(LargeTextFont, DefaultTextFont, &AttackCursorSprite);
  TheTileSet.SetTileSize(32, 16);
  TheTileSet.SetViewSize(20, 30);
  ClearHitGrids();
  TheTileSet.SetBufferSize(256, 256);
  TheTileSet.SetMapSize(3072, 3072);
  // Must match the number of files in the list below, since the result of AddWorldFile is ignored.
  TheTileSet.SetWorldFileCount(3);
  for (const char* world :
       {"Game Files\\WorldMap.Map", "Game Files\\DungeonMap.Map", "Game Files\\CavernMap.Map"})
    (void)TheTileSet.AddWorldFile(world);  // room for all three was just made
  // Made once; a second start in one process keeps it.
  if (!TheTileSet.IsCreated()) TheTileSet.Create();

  Step(25);
  CursorImages::LoadSprites(CursorSprites);
  // A picture the display could not make is traced (the game then ends);
  // its sprite stays empty and is drawn as nothing.
  (void)AttackCursorSprite.Load("Attack Cursor");

  Step(26);
  LoadingIndicator.LoadFromPack("DiskAccess", 0);
  MapLoadingIndicator.LoadFromPack("MapLoading", 0);
  NetworkIndicator.LoadFromPack("NetworkAccess", 0);
  (void)OptionPicture.Load("MRVOption");
  OptionPalette.LoadPalette("MRVOptionP");
  (void)MenuPicture.Load("Menu");
  MenuPalette.LoadPalette("PMenu");
  (void)CreationPictureP.Load("P");
  (void)CreationPictureM.Load("M");
}

// Game data the start-up can't do without is missing or damaged: the player
// is told what, and the game ends.
void EndWithDamagedGameFiles(const std::string& what) {
  TheTraceLog << "* ERR = InitGame: " << what << "\r\n";
  // Set before the quit, so the message is in place when the program ends. This function returns,
  // so its caller has to leave InitGame itself.
  TheThreadControl.SetExitMessage(1, kDamagedGameFiles + what);
  TheThreadControl.Quit();
}

}  // namespace

void SetInitGameObserver(InitGameObserver observer) {
  g_observer = std::move(observer);
}

void InitGame() {
  const platform::WindowHandle window = platform::MainWindow();
  const void* windowHandle = reinterpret_cast<const void*>(window);

  Step(1);
  OpenSettingsKey();
  Step(2);
  ReadStartSettings();
  ConnectMusic();
  Step(3);
  ReadIgnoreFile();
  Step(4);
  CDAudio::SetCallbackWindow(windowHandle);
  CDAudio::Start();
  Step(5);
  ReadPasswordSettings();
  Step(6);
  OutputDebugText(std::string("CHK ME THIS : ") + ServerText + "\r\n");
  Step(7);
  StartSoundManager(windowHandle);
  OutputDebugText("Test 1\r\n");
  Step(8);
  if (!CheckSoundPack(window)) return;

  Step(9);
  OutputDebugText("Test 2\r\n");
  // Runs until the server accepts the login or the player cancels. The result isn't used:
  // cancelling calls TheThreadControl.Quit before the dialog closes, and the flag test below picks
  // that up.
  ShowDialog(kLoginDialog, LoginDlgProc);
  if (QuitFlag.load()) return;
  Step(10);
  FreeMessageOfTheDay();
  OutputDebugText("Test 3\r\n");
  Step(11);
  // Comes after the dialog, which has replaced the name and password with what the player typed
  // and may have flipped the save-password flag.
  WriteBackLoginSettings();
  Step(12);
  // A font file that isn't there leaves the stock faces.
  for (const char* file : kFontFiles) (void)platform::AddFontResource(file);
  Step(13);
  ReadGameSettings();
  Step(14);
  RegisterGameHotkeys();
  Step(15);
  RegisterMailComponent();
  Step(16);
  MailCrashReport();
  Step(17);
  MouseThread::RegisterShowCursorStep();
  while (platform::ShowCursor(false) > 0) {
  }

  Step(18);
  TheDisplay = new DirectDrawDisplay;
  // The mode is chosen before Create, which is asked for 640 by 480 at 8 bits per pixel. At that
  // depth a pixel is an index into a palette, so the pictures depend on the palettes loaded with
  // them.
  TheDisplay->SetWindowed(TheClientConfig.Windowed.load() != 0);
  if (!CheckDD(TheDisplay->Create(reinterpret_cast<void*>(window), 640, 480, 8), "DXD Create"))
    return;
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::ReleaseDisplay, ReleaseDisplay);
  Step(19);
  CreateFonts();

  // An exception derived from std::exception brings its own text; anything else has none, so the
  // second handler supplies one. Both return before the timer and the hooks are set up.
  try {
    LoadGameArt();
  } catch (const std::exception& e) {
    EndWithDamagedGameFiles(e.what());
    return;
  } catch (...) {
    EndWithDamagedGameFiles("a file could not be read");
    return;
  }

  Step(27);
  if (!StartDrawTimer()) TheTraceLog << "* ERR = InitGame: no frame timer\r\n";
  Step(28);
  PacketTypeStats.ZeroCountsAndTotals();
  InstallGamePacketBoxes();
  InstallGameWalking();
  InstallGameMouse();
  InstallGameQuickCast();
  InstallDrawingThread();
  // Escape with no box left to close opens the options box.
  BoxManager::SetOptionsOpener(&OptionsBox::Open);
  Step(29);
  InitDoneFlag = 1;
  // Before any mouse device exists: the widget root takes the mouse events
  // and its quit step.
  RootBoxUI::GetInstance()->RegisterWithClient();
  AttachWorldHooks();
  Step(30);
  // Started last, after the art is loaded and the hooks are attached. As with the frame timer, a
  // failure is traced and the start goes on.
  if (!StartMaintenanceThread()) TheTraceLog << "* ERR = InitGame: no maintenance thread\r\n";

  // For the account name "Ann" the title becomes "Logged in as Ann".
  const std::string loggedIn = std::string(kLoggedInText) + LoginName;
  platform::SetWindowText(window, loggedIn);
  OutputDebugText(loggedIn + "\r\n");
}
