// The tile catalogue's loaders of TileSet.

#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/SpriteHeader.h"
#include "platform/process/DebugOutput.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

void TileSet::AddCustomWallSet(int32_t baseId, std::string_view name, int32_t variants,
                               int32_t kinds) {
  Walls.Add(*this, baseId, name, variants, kinds);
}

void TileSet::AddFenceWalls() {
  AddCustomWallSet(kFenceBaseId, kFenceName, kFenceVariants, kFenceKinds);
}

bool TileSet::LoadTile(int32_t id) {
  // Once the game is ending the quit routine frees the packs on its own
  // thread: a load now would read sprites that are going away.
  if (quitStarted_ || QuitFlag.load() != 0) throw TileSetError("the game is ending");
  if (id < 0 || id >= kTileIds) return false;
  if (const TileLoader* loader = Art.TileLoaders[id]) {
    RunLoader(*loader);
    return true;
  }
  if (CustomWallSet* set = Walls.CustomWallSets[id]) {
    set->Load();
    return true;
  }
  return false;
}

void TileSet::ReleaseTileSprites() {
  slots_.ReleaseAll();
  Walls.Release();
  loaderDone_.clear();
}

void TileSet::LoadBlackTile() {
  // A black tile the display could not make is traced and stays empty.
  if (!Art.BlackTile.GetSurface()) (void)Art.BlackTile.Load(TileCatalogue::kBlackTileName);
}

void TileSet::RunLoader(const TileLoader& loader) {
  const std::vector<TileLoader>& all = TileCatalogue::Get().Loaders();
  const size_t index = static_cast<size_t>(&loader - all.data());
  if (loaderDone_.size() != all.size()) loaderDone_.assign(all.size(), 0);
  if (loaderDone_[index]) return;
  switch (loader.kind) {
    case TileLoader::Kind::NamedList:
      for (const std::string& name : loader.names) graphics_->LoadSprite(slots_.Slot(name), name);
      break;
    case TileLoader::Kind::TerrainGrid:
      LoadGrid(TileCatalogue::Grids()[loader.grid]);
      break;
    case TileLoader::Kind::Transition:
      for (int32_t part : loader.parts) RunLoader(TileCatalogue::Get().Loaders()[part]);
      break;
    case TileLoader::Kind::MissingGraphics:
      platform::OutputDebugText("Y'a des " + loader.names[0] + " dans la map ?\r\n");
      break;
    case TileLoader::Kind::BlackTile:
      LoadBlackTile();
      break;
  }
  // The debugger hears of missing graphics at every load.
  if (loader.kind != TileLoader::Kind::MissingGraphics) loaderDone_[index] = 1;
}

void TileSet::LoadGrid(const TerrainGrid& grid) {
  for (int32_t row = 1; row <= grid.rows; ++row) {
    for (int32_t column = 1; column <= grid.columns; ++column) {
      const std::string name = grid.SpriteName(column, row);
      SpriteHandle& slot = slots_.Slot(name);
      graphics_->LoadSprite(slot, name);
      if (slot.GetKind() != SpriteHeader::kRaw) RefuseGrid(name);
    }
  }
}

void TileSet::RefuseGrid(const std::string& spriteName) {
  const std::string message = "Erreur de Brevan: Changer le(s) dessin(s) " + spriteName +
                              " au type RAW au lieu du type NCK.\r\n";
  TheTraceLog << message;
  // The first refused sprite names the message; the routine runs once. It
  // runs off this thread: the caller holds the TileSet lock, and the quit
  // routine waits for the drawing thread, which may be waiting for it.
  if (QuitFlag.load() == 0 && !quitStarted_) {
    quitStarted_ = true;
    TheThreadControl.SetExitMessage(1, message);
    quitThread_.Start([] { TheThreadControl.Quit(); }, "Tile Map Quit");
  }
  throw TileSetError(message);
}
