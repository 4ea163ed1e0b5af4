/*
 * Defines the fixed message texts that callers hand to PngFail together with an exception class.
 * The header has to be included here: a const pointer at namespace scope has internal linkage
 * unless an extern declaration comes first, and other sources could not link to these names
 * without it.
 */
#include "skins/PngExceptions.h"

namespace PngMessages {
const char* const InvalidFileHeader =
    "The file being readed is not a valid \"Portable Network Graphics\" image because it "
    "contains an invalid header. This file may be corruped, try obtaining it again.";
const char* const UnexpectedEnd =
    "This \"Portable Network Graphics\" image is invalid because the decoder found an "
    "unexpected end of the file.";
const char* const IHDRNotFirst =
    "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n"
    "(IHDR chunk is not the first)";
const char* const UnknownCriticalChunk =
    "This \"Portable Network Graphics\" image contains an unknown critical part which could "
    "not be decoded.";
const char* const InvalidCRC =
    "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces "
    "of data (crc error)";
// Used by TChunkIHDR for a payload shorter than 13 bytes and for a colour type and bit depth that
// do not go together.
const char* const InvalidIHDR =
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece "
    "of data (ihdr) might be corrupted";
// Also raised when both sides are within 65535 but the pixel store would be too large: 40000 by
// 40000 in RGB needs 4.8 billion bytes.
const char* const SizeExceeds =
    "This \"Portable Network Graphics\" image is not supported because either it's width or "
    "height exceeds the maximum size, which is 65535 pixels length.";
const char* const UnknownCompression =
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme "
    "which could not be decoded.";
const char* const UnknownInterlace =
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not "
    "be decoded.";
const char* const InvalidPalette = "The \"Portable Network Graphics\" image contains an invalid palette.";
const char* const MissingPalette =
    "This \"Portable Network Graphics\" image is invalid because its palette is missing.";
const char* const MissingMultipleIDAT =
    "This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
// Ends in an open label so that a reason can be appended; PngFail takes a std::string, which
// allows the joined text.
const char* const ZLIBError =
    "Could not decompress the image because it contains invalid compressed data.\r\n"
    " Description: ";
const char* const NoImageData = "This \"Portable Network Graphics\" image contains no data.";
const char* const HeaderNotPresent = "This operation is not valid because the current image contains no valid header.";
// Goes with EPNGOutMemory, both for failed memory allocations and for GDI objects that could not
// be created.
const char* const OutMemory =
    "Some operation could not be performed because the system is out of resources. Close some "
    "windows and try again.";
const char* const NoPaletteEntry = "There is no such palette entry.";
// Raised by TChunkIHDR::CopyFrom when the source is a chunk of another class.
const char* const ChunksNotCompatible = "The chunks must be compatible to be assigned.";
const char* const CannotResize =
    "The \"Portable Network Graphics\" image can not be resize by changing width and height "
    "properties. Try assigning the image from a bitmap.";
const char* const CannotAddCriticalChunk =
    "The program tried to add a existent critical chunk to the current image which is not "
    "allowed.";
const char* const CannotAddChunkToInvalidImage =
    "It's not allowed to add a new chunk because the current image is invalid.";
}  // namespace PngMessages
