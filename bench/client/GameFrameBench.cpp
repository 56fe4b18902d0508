// The drawing thread's frame, from the tile view to the flip, over the demo town with the
// crowded view of 200 objects and their texts, a chat line, a three-line own
// speech, "Level Up!", six timed messages (two of two lines), three boxes of
// the box framework, a widget-tree box of ten widgets, the cursor and the
// headless flip; each part of it alone, and a memcpy of one 640 x 480 frame
// in the same run. The summary prints "game frame: <us> us, memcpy: <us> us",
// game_frame_memcpy_ratio=R (the goal: at most 150) and
// game_frame_budget_fraction=F of the 62 ms frame (below 0.05), then the
// frame split into the tile view, the objects, the texts, the boxes, the
// widget tree and the cursor with the flip.
#include "bench/client/GameFrameBench.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/CrowdedView.h"
#include "bench/DemoScene.h"
#include "bench/Require.h"
#include "bench/TimingReporter.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "core/TimedMessage.h"
#include "graphics/SpritePack.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextFont.h"
#include "input/Cursor.h"
#include "input/CursorImages.h"
#include "input/MouseDevice.h"
#include "tests/support/InstantClock.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"
#include "tools/LanguageTextWriter.h"
#include "ui/BoxManager.h"
#include "ui/ChoiceBox.h"
#include "ui/GameArt.h"
#include "ui/InfoBox.h"
#include "ui/TextPopupBox.h"
#include "ui/widgets/BoxUI.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/StaticTextUI.h"
#include "world/Player.h"
#include "world/TileSetWorldModel.h"
#include "world/VisualObjectList.h"

namespace {

constexpr size_t kScreenBytes = 640 * 480;
constexpr double kFrameBudgetMs = 62;
constexpr tools::DemoStart kStart = tools::kDemoStarts[0];
// The timed messages outlast any run.
constexpr uint32_t kMessageMs = 1000u * 60 * 60;

// The frame's steps in the benchmark's hand.
class FrameSteps : public DrawingThread {
 public:
  using DrawingThread::DrawBoxes;
  using DrawingThread::DrawChatLine;
  using DrawingThread::DrawCursor;
  using DrawingThread::DrawingThread;
  using DrawingThread::DrawLevelUp;
  using DrawingThread::DrawOwnSpeech;
  using DrawingThread::DrawTileView;
  using DrawingThread::DrawTimedMessages;
  using DrawingThread::DrawWidgetTree;
  using DrawingThread::FlipFrame;
};

// A box of the widget tree with ten widgets: four buttons, four texts and
// two edit lines, over the invitation's picture.
class TenWidgetBox final : public BoxUI {
 public:
  TenWidgetBox() {
    SetSpriteName("GroupJoinPopup");
    SetFrame(248, 92, 450, 168);
    for (size_t i = 0; i < buttons_.size(); ++i) {
      buttons_[i] = std::make_unique<ButtonUI>(nullptr, "");
      buttons_[i]->SetSpriteName("GroupNameH");
      Place(*buttons_[i], 252 + 50 * int(i), 150, 48, 13);
      buttons_[i]->Show();
    }
    for (size_t i = 0; i < texts_.size(); ++i) {
      texts_[i] = std::make_unique<StaticTextUI>();
      texts_[i]->SetText("Line " + std::to_string(i + 1) + " of the box", 0xFFFFFF, 0, 0, 0);
      Place(*texts_[i], 256, 96 + 12 * int(i), 180, 12);
      texts_[i]->Show();
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      lines_[i] = std::make_unique<EditUI>("typed " + std::to_string(i + 1), 32);
      Place(*lines_[i], 340, 100 + 20 * int(i), 100, 15);
      lines_[i]->Show();
    }
    RootBoxUI::GetInstance()->AddChild(this);
    Show();
  }
  ~TenWidgetBox() override { RootBoxUI::GetInstance()->RemoveChild(this); }

 private:
  void Place(GameUI& widget, int x, int y, int w, int h) {
    widget.SetFrame(x, y, x + w, y + h);
    AddChild(&widget);
  }
  std::array<std::unique_ptr<ButtonUI>, 4> buttons_;
  std::array<std::unique_ptr<StaticTextUI>, 4> texts_;
  std::array<std::unique_ptr<EditUI>, 2> lines_;
};

void Choose(uintptr_t) {}

// Everything the frame draws, made once for all the frame's benchmarks.
struct FrameScene {
  FrameScene() {
    Require(tools::WriteDemoSpritePacks() && tools::WriteDemoWorlds(), "the demo's files");
    TheSpritePack.Reset();
    TheLanguageText.ReadAll(language_texts::FileContent());
    game.Create();
    large.Create();
    framework.Create();
    GameTextFont = &game;
    LargeTextFont = &large;
    BoxManager::SetFont(&framework);
    FontManager::GetInstance().Init();
    FontManager::GetInstance().GetSlot(FontManager::kTextSlot)->Create(VellanqueFace(12), 1.0);

    VisualObjectList& list = TheVisualObjectList;
    ThePlayer.id = 7;
    ThePlayer.x = static_cast<int16_t>(kStart.x);
    ThePlayer.y = static_cast<int16_t>(kStart.y);
    list.SetViewSize(20, 30);
    list.SetKeepRange(15, 20);
    list.LoadObjectSprites();
    list.worldTextFont = &game;
    list.Own.playerObject.type = 10005;
    list.SelectPlayerDrawing(0);
    list.Own.playerObject.overheadText =
        "Hear me, people of the town: the ferry leaves at dusk, the gates close at midnight, "
        "and whoever stays outside will meet the wolves.";
    tools::ConfigureAsStartUp(tiles);
    tiles.Create();
    tiles.AttachWorld(&model);
    tiles.Teleport(kStart.x, kStart.y, 0, 0);
    tiles.SwapViewSurfaces();
    WorldReadyFlag = 1;

    TheGameFlow().ChatLine.Publish("Meet me at the well by the inn!");
    TheGameFlow().levelUp.Show(0);
    const char* wide =
        "The caravan from the eastern hills reached the gate of the town at noon today";
    ShowTimedMessage("Welcome to Morvane.", 0xFFFFFF, kMessageMs);
    ShowTimedMessage(std::string("Aldric shouts: ") + wide, 0x32FF32, kMessageMs);
    ShowTimedMessage("You gained 25 gold.", 0xFF6400, kMessageMs);
    ShowTimedMessage("Bera pages you: where are you?", 0xFF64FF, kMessageMs);
    ShowTimedMessage(std::string("Server notice: ") + wide, 0xFF6400, kMessageMs);
    ShowTimedMessage("A creature turns to dust.", 0xFF6400, kMessageMs);

    BoxManager::OpenBox(new InfoBox);
    auto* choice = new ChoiceBox;
    for (const char* text : {"Trade", "Talk", "Follow", "Leave"})
      choice->AddChoice(text, &Choose, 0);
    BoxManager::OpenBox(choice);
    auto* notice = new TextPopupBox(30, 2);
    notice->AddLine("The gates close at midnight.");
    notice->AddLine("Find shelter before the bell.");
    notice->Wrap();
    BoxManager::OpenBox(notice);
    widgets = std::make_unique<TenWidgetBox>();

    CursorImages::LoadSprites(cursors);
    Cursor::GetInstance().SetImages(cursors);
    MouseDevice::SetPosition(420, 330);
  }
  ~FrameScene() {
    widgets.reset();
    for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
    Cursor::GetInstance().FreeImages();
    for (Sprite& sprite : cursors) sprite.Release();
    TheTimedMessageList.Clear();
    TheGameFlow().ChatLine.Free();
    TheGameFlow().levelUp.Hide();
    WorldReadyFlag = 0;
    VisualObjectList& list = TheVisualObjectList;
    list.Own.playerObject.overheadText.clear();
    list.worldTextFont = nullptr;
    list.ReleaseAll();
    for (SpriteHandle& sprite : list.objectSprites) sprite.Release();
    BoxManager::SetFont(nullptr);
    FontManager::GetInstance().Clear();
    GameTextFont = LargeTextFont = nullptr;
    TheSpritePack.Reset();
  }

  BenchGameFolder folder;
  testing_support::InstantClock clock{5000};
  DemoDisplay display;
  TextFont game{VellanqueFace(22)};
  TextFont large{VellanqueFace(32)};
  TextFont framework{VellanqueFace(14)};
  TileSetWorldModel model;
  TileSet tiles;
  FrameSteps frame{tiles};
  CrowdedView crowd{TheVisualObjectList, kStart.x, kStart.y};
  std::unique_ptr<TenWidgetBox> widgets;
  CursorImages::Sprites cursors;
};

std::unique_ptr<FrameScene> g_scene;

FrameScene& Scene() {
  if (!g_scene) g_scene = std::make_unique<FrameScene>();
  return *g_scene;
}

// Runs `part` once an iteration, the crowd (unless left out) stepping on
// between them.
template <class Part>
void Measure(benchmark::State& state, Part part, bool crowded = true) {
  FrameScene& scene = Scene();
  scene.crowd.Populate();
  scene.clock.Advance(1000);  // every name shown
  if (!crowded) TheVisualObjectList.RemoveAll();
  for (auto _ : state) {
    part(scene);
    state.PauseTiming();
    if (crowded) scene.crowd.KeepStepping();
    state.ResumeTiming();
  }
}

void BM_GameFrame(benchmark::State& state) {
  Measure(state, [](FrameScene& s) { s.frame.DrawFrame(); });
}

// The tile view with no object but the player's own figure.
void BM_FrameTileView(benchmark::State& state) {
  Measure(
      state, [](FrameScene& s) { s.frame.DrawTileView(); }, false);
}

// The tile view with the objects, without and with their texts.
void BM_FrameWorldWithoutTexts(benchmark::State& state) {
  TheVisualObjectList.worldTextFont = nullptr;
  Measure(state, [](FrameScene& s) { s.frame.DrawTileView(); });
  TheVisualObjectList.worldTextFont = &Scene().game;
}

void BM_FrameWorld(benchmark::State& state) {
  Measure(state, [](FrameScene& s) { s.frame.DrawTileView(); });
}

// The frame's own texts: the chat line, the speech, "Level Up!" and the
// timed messages.
void BM_FrameTexts(benchmark::State& state) {
  Measure(state, [](FrameScene& s) {
    s.frame.DrawChatLine(*TheGameFlow().ChatLine.Get());
    s.frame.DrawOwnSpeech(TheVisualObjectList.Own.playerObject.overheadText);
    const ScopedLock<TimedMessageList> list(TheTimedMessageList);
    s.frame.DrawLevelUp();
    s.frame.DrawTimedMessages(TheTimedMessageList);
  });
}

void BM_FrameBoxes(benchmark::State& state) {
  Measure(state, [](FrameScene& s) { s.frame.DrawBoxes(); });
}

void BM_FrameWidgetTree(benchmark::State& state) {
  Measure(state, [](FrameScene& s) { s.frame.DrawWidgetTree(); });
}

void BM_FrameCursorAndFlip(benchmark::State& state) {
  Measure(state, [](FrameScene& s) {
    s.frame.DrawCursor();
    s.frame.FlipFrame();
  });
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kScreenBytes, 7), to(kScreenBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_GameFrame);
BENCHMARK(BM_FrameTileView);
BENCHMARK(BM_FrameWorldWithoutTexts);
BENCHMARK(BM_FrameWorld);
BENCHMARK(BM_FrameTexts);
BENCHMARK(BM_FrameBoxes);
BENCHMARK(BM_FrameWidgetTree);
BENCHMARK(BM_FrameCursorAndFlip);
BENCHMARK(BM_Memcpy);

}  // namespace

void PrintGameFrameSummary(const TimingReporter& reporter) {
  const double frame = reporter.CpuTime("BM_GameFrame");
  const double memcpy = reporter.CpuTime("BM_Memcpy");
  if (frame == 0 || memcpy == 0) return;
  std::printf("\ngame frame: %.1f us, memcpy: %.1f us\n", frame / 1000, memcpy / 1000);
  std::printf("game_frame_memcpy_ratio=%.1f\n", frame / memcpy);
  std::printf("game_frame_budget_fraction=%.4f\n", frame / 1e6 / kFrameBudgetMs);

  const double tiles = reporter.CpuTime("BM_FrameTileView");
  const double bare = reporter.CpuTime("BM_FrameWorldWithoutTexts");
  const double world = reporter.CpuTime("BM_FrameWorld");
  const double texts = reporter.CpuTime("BM_FrameTexts");
  const struct {
    const char* name;
    double ns;
  } parts[] = {{"tile view", tiles},
               {"objects", bare - tiles},
               {"texts (objects' and frame's)", world - bare + texts},
               {"boxes", reporter.CpuTime("BM_FrameBoxes")},
               {"widget tree", reporter.CpuTime("BM_FrameWidgetTree")},
               {"cursor and flip", reporter.CpuTime("BM_FrameCursorAndFlip")}};
  std::printf("\n%-30s %10s %10s %10s\n", "the frame's parts", "us", "x memcpy", "of frame");
  for (const auto& part : parts)
    std::printf("%-30s %10.1f %10.1f %10.2f\n", part.name, part.ns / 1000, part.ns / memcpy,
                part.ns / frame);
}

void EndGameFrameScene() {
  g_scene.reset();
}
