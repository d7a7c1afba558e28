/*
 * Routes picture and frame files into the document and binds the document's file commands to the
 * router. Opening a picture goes straight to the document's Serialize, and a frame file goes to
 * the BMP loader or the codec loader depending on one letter of its name. Each registered handler
 * captures the document by reference and calls one of its methods, so the document has to outlive
 * the routes.
 */
#include "picture/picture_files.h"

#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"

platform::Status OpenPictureFile(CVarnelDoc& doc, const std::string& path) {
    return doc.Serialize(path);
}

bool IsBmpFrameName(std::string_view name) {
    // The test looks only at the letter three places from the end, and it is case-sensitive. For
    // example, "frame.bmp" (length 9, index 6 is 'b') goes to the BMP loader, while "frame.BMP"
    // and "ab" go to the codec loader.
    return name.size() >= 3 && name[name.size() - 3] == 'b';
}

platform::Status LoadFrameFile(CVarnelDoc& doc, const std::string& path, const std::string& name) {
    return IsBmpFrameName(name) ? doc.LoadBmpFrame(path, name) : doc.LoadImageFrame(path, name);
}

void RegisterPictureFileCommands(platform::CommandRouter& router, CVarnelDoc& doc) {
    using platform::Route;
    // This is the shared update handler for the saves: it enables them only while the document
    // holds pictures. The open and parameter commands are registered without one.
    const auto needPicture = [&doc](platform::CommandState& s) { s.enabled = doc.HasPictures(); };
    router.Register(
        Route::Document, platform::kCmdFileSave, [&doc] { doc.OnFileSave(); }, needPicture);
    router.Register(
        Route::Document, platform::kCmdSaveWithDrawing, [&doc] { doc.OnSaveWithDrawing(); },
        needPicture);
    router.Register(Route::Document, platform::kCmdTakeWorkPicture,
                    [&doc] { doc.AddAviFramePicture(); });
    router.Register(Route::Document, platform::kCmdOpenIdfx, [&doc] { doc.OnOpenIdfx(); });
    router.Register(
        Route::Document, platform::kCmdSaveIdfx, [&doc] { doc.OnSaveIdfx(); }, needPicture);
    router.Register(Route::Document, platform::kCmdOpenParams, [&doc] { doc.OnOpenParams(); });
    router.Register(Route::Document, platform::kCmdSaveParams, [&doc] { doc.OnSaveParams(); });
}
