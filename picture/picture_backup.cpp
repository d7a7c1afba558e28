/*
 * Keeps a single copy of the pixel bytes in pBackup. SaveBackup copies them out and RestoreBackup
 * copies them back only when the sizes agree; both then rebuild the display copy.
 */
#include "picture/picture_backup.h"

#include <cstring>
#include <utility>

#include "picture/display_copy.h"

namespace {

// The size comes from nBitCount, not nBpp.
std::int64_t PixelBytes(const CPicture0& pic) {
    return PictureRowsBytes(pic.nBitCount, pic.nWidth, pic.nHeight);
}

}  // namespace

bool SaveBackup(CPicture0& pic) {
    const std::int64_t bytes = PixelBytes(pic);
    if (bytes <= 0 || pic.pBits.size() < static_cast<std::size_t>(bytes)) return false;
    platform::ByteBuffer copy;
    // The copy is filled aside and replaces pBackup only after it succeeds, so a failed allocation
    // keeps the old backup.
    if (!copy.Allocate(static_cast<std::size_t>(bytes))) return false;
    std::memcpy(copy.data(), pic.pBits.data(), static_cast<std::size_t>(bytes));
    pic.pBackup = std::move(copy);
    pic.bBackupValid = 1;
    UpdateDisplayCopy(pic);
    return true;
}

bool RestoreBackup(CPicture0& pic) {
    const std::int64_t bytes = PixelBytes(pic);
    // A backup taken before a resize or a conversion has another size: it would not fit.
    if (!pic.pBackup || !pic.bBackupValid || bytes <= 0 ||
        pic.pBackup.size() != static_cast<std::size_t>(bytes) ||
        pic.pBits.size() < static_cast<std::size_t>(bytes)) {
        return false;
    }
    std::memcpy(pic.pBits.data(), pic.pBackup.data(), pic.pBackup.size());
    UpdateDisplayCopy(pic);
    return true;
}
