/*
 * Real() hands out one shared opener, whose Open just calls the document's picture-file loader.
 */
#include "app/picture_opener.h"

#include "picture/picture_files.h"

PictureOpener& PictureOpener::Real() {
    static PictureOpener opener;
    return opener;
}

platform::Status PictureOpener::Open(CVarnelDoc& doc, const std::string& path) {
    return OpenPictureFile(doc, path);
}
