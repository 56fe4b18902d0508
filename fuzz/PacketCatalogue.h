#pragma once

// Every record of the packet tables in one list: an input's first byte picks
// the reader, so each input costs one read and the fuzzer learns each
// reader's paths apart.
#include <cstddef>
#include <tuple>
#include <utility>

#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"

namespace fuzzing {

using CatalogueRecords = decltype(std::tuple_cat(
    std::declval<client_packets::All>(), std::declval<login_packets::All>(),
    std::declval<game_packets::All>(), std::declval<game_packets::BoxLists>()));

constexpr size_t kCatalogueSize = std::tuple_size_v<CatalogueRecords>;
static_assert(kCatalogueSize <= 256, "one selector byte picks the record");

}  // namespace fuzzing
