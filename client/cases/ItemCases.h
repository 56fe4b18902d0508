#pragma once

#include "client/cases/PacketCase.h"
#include "net/GamePackets.h"

class MVNPacket;

// The backpack (18): ThePlayer.inventory becomes the packet's items in its
// order. Entries the packet no longer holds are deleted, new ids are
// appended in packet order and an id already there (a repeat, or an entry
// the list holds) keeps its entry, whose name, appearance and widget stay.
// The merge runs while the backpack box, when it is open, is held, since the
// box draws the entries under its lock; the open byte 1 opens the box, which
// then shows the list; the inventory box is refreshed after the box lock is
// given back.
CaseEnd HandleBackpack(MVNPacket& packet);

// The equipment (19): each worn position from the packet, then the
// inventory box's equipment.
CaseEnd HandleEquipment(MVNPacket& packet);
// One position of the equipment table, under Player::Lock: item id 0 empties
// it, another id fills it (a new record when it was empty) with the id, the
// name cut to the record, the appearance and its sprite.
void ReadEquippedItem(size_t position, const game_packets::EquipmentEntry& entry);

// A carried item's name (59): every backpack entry with the id takes it, and
// the inventory box shows it.
CaseEnd HandleItemName(MVNPacket& packet);
