/*
 * Turns an errno value into one of the fixed Russian reason texts, with several numbers sharing
 * one text, and any other number into the numbered system-error text.
 */
#include "platform/error_text.h"

#include <cerrno>

#include "platform/messages.h"

namespace platform {

std::string ErrorReason(int err) {
    switch (err) {
        case ENOENT:
            return msg::kNoSuchFileOrFolder;
        case EACCES:
        // EACCES and EPERM give the same text, as do EMFILE and ENFILE, EBUSY and ETXTBSY, and
        // ENXIO and ENODEV below.
        case EPERM:
            return msg::kNoAccess;
        case EROFS:
            return msg::kReadOnlyDisk;
        case ENOSPC:
            return msg::kDiskFull;
        case EDQUOT:
            return msg::kDiskQuotaExceeded;
        case EISDIR:
            return msg::kIsAFolder;
        case ENOTDIR:
            return msg::kPathPartNotFolder;
        case ENAMETOOLONG:
            return msg::kFileNameTooLong;
        case EEXIST:
            return msg::kFileExists;
        case EIO:
            return msg::kIoError;
        case ENOMEM:
            return msg::kNoMemoryLower;
        case EMFILE:
        case ENFILE:
            return msg::kTooManyOpenFiles;
        case EFBIG:
            return msg::kFileTooLarge;
        case ELOOP:
            return msg::kTooManyLinks;
        case EBUSY:
        case ETXTBSY:
            return msg::kFileBusy;
        case EXDEV:
            return msg::kOtherDisk;
        case EINVAL:
            return msg::kNotRegularFile;
        case ENXIO:
        case ENODEV:
            return msg::kDeviceUnavailable;
        default:
            // Any number not listed, 0 or a negative one included, gives the system-error text
            // with the number in digits: 0 gives "системная ошибка 0".
            return msg::SystemError(err);
    }
}

}  // namespace platform
