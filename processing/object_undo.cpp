/*
 * Keeps one saved copy of a picture's object list and copies it back. Saving stamps the copy with
 * a tag issued by the picture's objListTag. Restoring requires that tag to still be the picture's
 * current nonzero value, and copies no more than the object block holds.
 */
#include "processing/object_undo.h"

#include <algorithm>

#include "processing/object_list.h"

bool SaveObjectList(ObjectsState& g, CPicture0& pic) {
    const std::span<const CObjRect> list = ObjectList(pic);
    if (list.empty()) {
        g.nSavedObjects = 0;
        return true;
    }
    // Dropping the old copy and zeroing the count first means a failed allocation leaves no saved
    // copy.
    g.pSavedObjects.Reset();
    g.nSavedObjects = 0;
    if (!g.pSavedObjects.Allocate(list.size())) return false;
    std::copy(list.begin(), list.end(), g.pSavedObjects.begin());
    g.nSavedObjects = static_cast<std::int32_t>(list.size());
    g.nSavedObjectsTag = pic.objListTag.Issue();
    return true;
}

bool RestoreObjectList(const ObjectsState& g, CPicture0& pic) {
    if (g.nSavedObjects <= 0 || !pic.pObjects) return false;
    if (pic.objListTag.Value() == 0 || pic.objListTag.Value() != g.nSavedObjectsTag) return false;
    const std::size_t n =
        std::min({static_cast<std::size_t>(g.nSavedObjects), g.pSavedObjects.size(),
                  static_cast<std::size_t>(ObjectListCapacity(pic))});
    std::copy_n(g.pSavedObjects.begin(), n, pic.pObjects.begin());
    pic.nObjects = static_cast<std::int32_t>(n);
    return true;
}
