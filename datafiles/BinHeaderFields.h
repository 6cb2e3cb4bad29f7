#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "core/CJError.h"
#include "datafiles/CJInputFile.h"

// The little-endian binary headers of the reference files: fields copied out by offset.
template <std::size_t N>
using BinHeaderBytes = std::array<std::byte, N>;

template <typename T, std::size_t N>
T BinHeaderField(const BinHeaderBytes<N>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

template <typename T, std::size_t N>
void SetBinHeaderField(BinHeaderBytes<N>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Reads the N-byte header of an open file.
template <std::size_t N>
BinHeaderBytes<N> ReadBinHeader(const CJInputFile& file, const char* readMessage) {
  BinHeaderBytes<N> header;
  if (file.ReadAt(0, header) != header.size()) throw CJError(readMessage);
  return header;
}

// Opens the file and reads its N-byte header; the file stays open for the caller.
template <std::size_t N>
BinHeaderBytes<N> OpenAndReadBinHeader(CJInputFile& file, const char* name, const char* openMessage,
                                       const char* readMessage) {
  if (!file.Open(name)) throw CJError(openMessage);
  return ReadBinHeader<N>(file, readMessage);
}
