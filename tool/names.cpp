// SPDX-License-Identifier: MIT
// The name tables of new galaxies' players and empires.
#include "tool/names.h"

#include <array>

namespace vd {

namespace {

constexpr std::array<const char*, 24> kPlayers = {
    "Ada Quill",     "Bram Okoro",   "Cass Meridian", "Dov Halloran", "Esme Varga",
    "Finn Castell",  "Greta Lind",   "Hal Peregrine", "Iris Tamsin",  "Jory Blackwood",
    "Kira Sol",      "Lev Aranda",   "Mira Oakes",    "Nils Corvin",  "Opal Reyes",
    "Pim Vandermer", "Quinn Ashby",  "Rhea Solano",   "Sol Tennant",  "Tova Marsh",
    "Ulric Penn",    "Vera Kaskade", "Wes Orley",     "Yara Fenwick"};

constexpr std::array<const char*, 24> kEmpires = {
    "Aurelian Dominion", "Bright Reach",      "Corvid Compact",   "Drift Sovereignty",
    "Ember Throne",      "Far Meridian",      "Gilded Expanse",   "Halcyon League",
    "Iron Nebula",       "Jade Concord",      "Kestrel Hegemony", "Lumen Republic",
    "Molten Crown",      "Nova Covenant",     "Obsidian Reach",   "Pale Star Union",
    "Quasar Freehold",   "Red Horizon",       "Silent Armada",    "Tidal Imperium",
    "Umbral Coalition",  "Violet Ascendancy", "Winter Marches",   "Zenith Accord"};

template <size_t N>
std::string Pick(const std::array<const char*, N>& table, int player, int offset) {
  const size_t index = static_cast<size_t>(player - 1 + offset);
  std::string name = table[index % N];
  const size_t round = static_cast<size_t>(player - 1) / N;
  if (round > 0) {
    name += ' ';
    name += std::to_string(round + 1);
  }
  return name;
}

}  // namespace

std::string PlayerNameFor(int player, int offset) { return Pick(kPlayers, player, offset); }
std::string EmpireNameFor(int player, int offset) { return Pick(kEmpires, player, offset); }
int NameTableSize() { return static_cast<int>(kPlayers.size()); }

}  // namespace vd
