#include "tilemap/TileSet.h"

#include "core/LanguageText.h"
#include "core/Random.h"
#include "core/ThreadTimeStats.h"
#include "graphics/PaletteFader.h"
#include "graphics/SystemSurface.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "tilemap/TileSetError.h"

TileSet TheTileSet;

TileNoiseTable::TileNoiseTable() : state(kSeed) {
  Random generator(static_cast<int32_t>(minimum), static_cast<int32_t>(limit) - 1, state);
  for (uint16_t& value : values) value = static_cast<uint16_t>(generator.Next());
  state = generator.State();
}

TileSet::TileSet() {
  const std::vector<std::string>& names = TileRecipes::Get().SlotNames();
  recipeSlots_.reserve(names.size());
  for (const std::string& name : names) recipeSlots_.push_back(&slots_.Slot(name));
}

TileSet::~TileSet() {
  // The quit routine a refused terrain started may still run.
  quitThread_.Join();
  // The client's one tile map lives to the end; another (a test's) unhooks
  // itself from the fader it outlives.
  if (created_ && this != &TheTileSet) ThePaletteFader.SetFadeStartHook(nullptr);
}

TileGraphics& TileSet::OwnGraphics() {
  static TileGraphics graphics;
  return graphics;
}

void TileSet::SetTileSize(int8_t width, int8_t height) {
  Geometry.TileWidth = width;
  Geometry.TileHeight = height;
}

void TileSet::SetViewSize(int8_t width, int8_t height) {
  Geometry.ViewWidth = Geometry.ShownWidth = static_cast<int8_t>(width + 1);
  Geometry.ViewHeight = Geometry.ShownHeight = static_cast<int8_t>(height + 1);
  world_->SetViewSize(Geometry.ViewWidth, Geometry.ViewHeight);
}

void TileSet::SetShownViewSize(int8_t width, int8_t height) {
  Geometry.ShownWidth = static_cast<int8_t>(width + 1);
  Geometry.ShownHeight = static_cast<int8_t>(height + 1);
  world_->SetViewSize(Geometry.ShownWidth, Geometry.ShownHeight);
  // The resting source and the screen rectangle of the smaller view: a tile
  // and a half in from the view surface's corner, as for the full view.
  const int32_t w = Geometry.TileWidth, h = Geometry.TileHeight;
  Scroll.SmoothSource = {w + w / 2, h + h / 2, w * (Geometry.ShownWidth + 1) - w / 2,
                         h * (Geometry.ShownHeight + 1) - h / 2};
  Surfaces.ScreenRect = {0, 0, w * (Geometry.ShownWidth - 1), h * (Geometry.ShownHeight - 1)};
}

void TileSet::SetBufferSize(int16_t width, int16_t height) {
  Region.AreaWidth = width;
  Region.AreaHeight = height;
}

void TileSet::SetMapSize(int16_t width, int16_t height) {
  Maps.MapWidth = width;
  Maps.MapHeight = height;
}

void TileSet::SetWorldFileCount(int8_t count) {
  Maps.SetFileCount(count);
}

bool TileSet::AddWorldFile(std::string_view name) {
  return Maps.AddFile(name);
}

void TileSet::Lock(int32_t tag) {
  lock_.Lock();
  TheThreadTimeStats.BeginSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
}

void TileSet::Unlock(int32_t tag) {
  TheThreadTimeStats.EndSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
  lock_.Unlock();
}

void TileSet::Create() {
  if (created_) throw TileSetError("the tile map is made once");
  if (!Geometry.IsSet() || Region.AreaWidth <= 0 || Region.AreaHeight <= 0)
    throw TileSetError("tile map sizes not set");

  // Everything is made aside first and committed at the end, so that a
  // failure leaves the tile set as it was.
  const uint32_t visibleCount = static_cast<uint32_t>(Geometry.WindowColumns()) *
                                static_cast<uint32_t>(Geometry.WindowRows());
  auto visible = std::make_unique<uint16_t[]>(visibleCount);
  auto area =
      std::make_unique<uint16_t[]>(static_cast<size_t>(Region.AreaWidth) * Region.AreaHeight);

  std::array<platform::SurfacePtr, 3> surfaces;
  for (platform::SurfacePtr& surface : surfaces)
    if (!SystemSurface::CreatePlain(Geometry.SurfaceWidth(), Geometry.SurfaceHeight(),
                                    "TileSet Create", &surface))
      throw TileSetError("the display refused a view surface");

  std::array<const TileLoader*, kTileIds> loaders{};
  for (const TileLoader& loader : TileCatalogue::Get().Loaders())
    for (const TileIdRange& range : loader.ids)
      for (int32_t id = range.first; id <= range.last; ++id) loaders[id] = &loader;

  Art.TileLoaders = loaders;
  ownRandom_.Seed(platform::NowMs());
  try {
    LoadBlackTile();
    // A panel the display could not make is traced (the game then ends) and
    // stays empty, drawn as nothing.
    for (size_t i = 0; i < Art.PanelSprites.size(); ++i)
      (void)Art.PanelSprites[i].Load(kPanelSpriteNames[i]);
    AddFenceWalls();
  } catch (...) {
    Art.Clear();
    throw;
  }
  Window.VisibleIds = std::move(visible);
  Window.VisibleCount = visibleCount;
  Region.Area = std::move(area);
  Surfaces.ComposeSurface = std::move(surfaces[0]);
  Surfaces.ViewSurface = std::move(surfaces[1]);
  Surfaces.WorldSurface = std::move(surfaces[2]);
  for (size_t i = 0; i < Art.BarLabels.size(); ++i)
    Art.BarLabels[i] = TheLanguageText.GetText(kBarLabelTexts[i]);
  // A fade-out or blackout ends the fade-in and drops one not yet started.
  ThePaletteFader.SetFadeStartHook([this] { Fade.Drop(); });
  created_ = true;
}
