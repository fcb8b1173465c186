// The compiled dictionary image of one language: every table that loading
// the language's text files builds, in one file beside them, so that a
// process maps it read-only and uses the tables in place instead of building
// its own copy. The text files stay the source: an image that is missing, of
// another format, built from other text files or damaged is not used.
//
// Layout (little-endian, offsets from the file's start, never pointers):
//   header      magic "TSLIMAGE", format version, header size, file size,
//               checksum of everything after the header, source and table counts
//   sources     per source file: size, 0 (no time), content checksum
//   directory   per table: id, element size, offset, byte count
//   tables      each starting at a multiple of 64 bytes
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/MappedFile.h"
#include "engine/Lexicon.h"
#include "engine/WordCounts.h"
#include "engine/WordSet.h"

namespace tesselin {

inline constexpr uint32_t kDictionaryImageVersion = 3;

// "<folder><tag>_image.bin".
std::u16string DictionaryImagePath(std::u16string_view folder, std::u16string_view tag);

// The checksum of the image and of its source files: XXH3, fast enough to
// read a whole image at every load, and with no pattern of changes that it
// is blind to (as sums of words are to changes that cancel out).
uint64_t ImageChecksum(std::string_view bytes);

// Builds the language's tables from its text files in `folder` and writes
// them as its image (through a ".new" file moved over the old one). False,
// with `error` saying why, when a source file is missing or unreadable or the
// image cannot be written.
bool WriteDictionaryImage(std::u16string_view folder, std::u16string_view tag, std::string& error);

// One language's image, mapped and checked: its lexicons and counts use the
// mapping in place and keep it alive, so an engine takes copies of them,
// which share the mapping.
struct DictionaryImage {
  Lexicon main;
  Lexicon names;
  // The counts table, shared by every engine that uses this image.
  std::shared_ptr<const WordCounts> counts;
  ContractionMap contractions;
  std::u16string_view abbreviationsText;
  std::u16string_view nounMarkersText;
  std::u16string_view sStemsText;
  // Keeps the word-set texts above alive.
  std::shared_ptr<const MappedFile> file;
  // The image file's size and time when it was mapped: a later load takes
  // this image again only while the file there is still this one.
  FileStamp fileStamp;
};

// The image of `tag` in `folder` when it can be used: present, of this
// format version, built from the text files that are there now, and intact
// (sizes within the file, offsets within their tables, checksum). Nothing
// otherwise. Images are shared per path in a process while someone holds them.
std::shared_ptr<const DictionaryImage> OpenDictionaryImage(std::u16string_view folder, std::u16string_view tag);

}  // namespace tesselin
