#pragma once

// The file type that the data manager recognises from a file's name. The numbers travel between
// threads and are stored in settings (the text-file types 6 to 13), so they stay plain.
enum INPUT_FILE_TYPE : int {
  INPUT_FILE_TYPE_NONE = 0,               // not recognised
  INPUT_FILE_TYPE_XDAT = 1,               // ".xhdr", ".xdat", ".xmrk"
  INPUT_FILE_TYPE_SIQ = 2,                // ".siqh" / ".siqd"
  INPUT_FILE_TYPE_IQBIN = 3,              // ".iqbin"
  INPUT_FILE_TYPE_IQTXT = 4,              // ".iqtxt": recognised, never read as input
  INPUT_FILE_TYPE_AGILENT_BIN = 5,        // Agilent ".bin" with ".bin.txt"
  INPUT_FILE_TYPE_AGILENT_VSA_TXT = 6,    // text, Agilent VSA layout
  INPUT_FILE_TYPE_ADRV9009_VSA_TXT = 7,   // text, ADI VSA layout, XDelta in seconds
  INPUT_FILE_TYPE_ADRV9026_VSA_TXT = 8,   // text, ADI VSA layout, XDelta in microseconds
  INPUT_FILE_TYPE_GENERIC_IQ_TXT = 9,     // text, I and Q per line
  INPUT_FILE_TYPE_GENERIC_TIQ_TXT = 10,   // text, time, I and Q per line
  INPUT_FILE_TYPE_GENERIC_TIQ_CSV = 11,   // CSV, time, I and Q per line
  INPUT_FILE_TYPE_DPG_ALT_TXT = 12,       // ADI DPG text, I and Q on alternate lines
  INPUT_FILE_TYPE_DPG_BLOCK_TXT = 13,     // ADI DPG text, all I values, then all Q values
  INPUT_FILE_TYPE_RS_WVDH = 14,           // R&S ".wvh" / ".wvd"
  INPUT_FILE_TYPE_RS_WV = 15,             // R&S ".wv"
  INPUT_FILE_TYPE_COUNT = 16,             // one past the last type
};

// The text-file types a slot may be told (the layouts of ".txt" and ".csv" files).
inline constexpr int kFirstTxtFileType = INPUT_FILE_TYPE_AGILENT_VSA_TXT;
inline constexpr int kLastTxtFileType = INPUT_FILE_TYPE_DPG_BLOCK_TXT;
