// SPDX-License-Identifier: MIT
// The ten entries of a run, by name: the sheet's edges, the scale, the two
// stations and the wavelength, each a text as the user typed it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace hg::grid {

// The entries in the form's order. The form's widgets keep their own object
// names (Edit1 to Edit10, in this order).
enum class Entry {
  North,  // X (northing) of the sheet's north edge, m
  South,  // X of the south edge, m
  West,   // Y (easting) of the west edge, m
  East,   // Y of the east edge, m
  Scale,  // the map's scale denominator
  Xa,     // station A (ВМ), m
  Ya,
  Xb,  // station B (ВЩ), m
  Yb,
  Wavelength  // km
};

inline constexpr std::size_t kEntryCount = 10;
inline constexpr Entry kEntries[kEntryCount] = {Entry::North, Entry::South,     Entry::West, Entry::East,
                                                Entry::Scale, Entry::Xa,        Entry::Ya,   Entry::Xb,
                                                Entry::Yb,    Entry::Wavelength};

// The text an entry shows when the program starts: the default sheet
// (5600000, 5530000, 4300000, 4400000), scale 1:100000, stations A
// (5470000, 4280000) and B (5390000, 4410000), wavelength 0.18 km.
const char* defaultEntryText(Entry entry);

// The texts of the ten entries, UTF-8, each reached by its name.
class EntryTexts {
 public:
  // Every text empty.
  EntryTexts() = default;
  // The ten texts in the form's order, North to Wavelength.
  EntryTexts(std::array<std::string, kEntryCount> inFormOrder) : texts_(std::move(inFormOrder)) {}
  // The texts the entries show when the program starts.
  static EntryTexts defaults();

  std::string& operator[](Entry entry) { return texts_[static_cast<std::size_t>(entry)]; }
  const std::string& operator[](Entry entry) const { return texts_[static_cast<std::size_t>(entry)]; }

  bool operator==(const EntryTexts&) const = default;

 private:
  std::array<std::string, kEntryCount> texts_;
};

}  // namespace hg::grid
