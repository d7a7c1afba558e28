#include "platform/error_text.h"

#include <cerrno>

namespace platform {

std::string ErrorReason(int err) {
    switch (err) {
        case ENOENT:
            return "файл или папка не найдены";
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EROFS:
            return "диск доступен только для чтения";
        case ENOSPC:
            return "нет места на диске";
        case EDQUOT:
            return "превышена квота диска";
        case EISDIR:
            return "это папка, а не файл";
        case ENOTDIR:
            return "часть пути не является папкой";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EEXIST:
            return "файл уже существует";
        case EIO:
            return "ошибка ввода-вывода";
        case ENOMEM:
            return "не хватает памяти";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case EFBIG:
            return "файл слишком велик";
        case ELOOP:
            return "слишком много символических ссылок";
        case EBUSY:
        case ETXTBSY:
            return "файл занят";
        case EXDEV:
            return "файл на другом диске";
        case EINVAL:
            return "это не обычный файл";
        case ENXIO:
        case ENODEV:
            return "устройство недоступно";
        default:
            return "системная ошибка " + std::to_string(err);
    }
}

}  // namespace platform
