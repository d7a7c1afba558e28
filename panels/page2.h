#pragma once
// CPage2: the side panel's page of the file list (template 132). It lists the picture files of
// one folder, loads the marked files as pictures, builds the frame list of an image sequence from
// the marked or all listed files, starts writing that list into an AVI file, stores the current
// picture's figures for the frames, makes blank pictures and runs the multi-scale segmentation
// of two pictures.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CVarnelDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace platform {
class CommandRouter;
}

class CPage2 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 132;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlLoadFolder = 1014,
        kCtlInfo = 1012,
        kCtlList = 1019,
        kCtlLoadMarked = 1071,
        kCtlAdd = 1001,
        kCtlPlayMarked = 1072,
        kCtlPlayAll = 1073,
        kCtlCopyFigures = 1033,
        kCtlCreateAvi = 1074,
        kCtl8Bits = 1007,
        kCtl24Bits = 1008,
        kCtlWidth = 1018,
        kCtlHeight = 1020,
        kCtlNewPicture = 1021,
        kCtlMultiResolution = 1044,
        kCtlLevels = 1045,
    };

    static constexpr const char* kFolderFilter =
        "BMP JPG PNG Files (*.bmp,*.jpg,*.png)|*.bmp;*.jpg;*.png|All Files (*.*)|*.*||";

    // What the page asks of the main window. May be empty.
    struct Shell {
        // Refresh the image-functions window's pages and reset the overlay modes.
        std::function<void()> resetModesAndRefreshPages;
        // Remove every picture as the picture table's "Очистить" does.
        std::function<void()> clearPictures;
    };

    CPage2(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, Shell shell = {},
           QWidget* parent = nullptr);

    // Framework virtual: the start values shown.
    bool OnInitDialog();

    // Commands of the page's controls.
    void OnLoadFolder();       // 1014 "Загрузка"
    void OnLoadMarkedFiles();  // 1071 "Отмеченные"
    void OnPlayMarkedFiles();  // 1072 "Отмеченные" (video mode)
    void OnPlayAllFiles();     // 1073 "Все файлы"
    void OnCopyFigures();      // 1033 "Copy Fig"
    void OnCreateAvi();        // 1074 "Создание *.avi "
    void OnNewPicture();       // 1021 "New Pic"
    void OnMultiResolution();  // 1044 "MultyResol"
    void OnDblClkFileList();   // double click in the list 1019 (its current row)

    // The listed folder and its names, in list order (UTF-8, as the file system has them).
    const std::string& Folder() const { return folder_; }
    const std::vector<std::string>& Names() const { return names_; }

    // The controls by id.
    QListWidget* List() const { return list_; }
    QLabel* InfoLabel() const { return info_; }
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;
    QCheckBox* CheckBox(int id) const;
    QRadioButton* Radio(int id) const;

    // Members exchanged with the controls.
    QString m_strInfo;               // 1012
    std::int32_t m_nBits = -1;       // 1007 / 1008: 0 = 8 bits, 1 = 24 bits
    std::int32_t m_nWidth = 0;       // 1018
    std::int32_t m_nHeight = 0;      // 1020
    std::int32_t m_bAdd = 0;         // 1001 "Добавить"
    std::int32_t m_nLevels = 0;      // 1045 "kk"
    std::int32_t m_nListIndex = -1;  // 1019

  private:
    void BuildControls();
    // Members to controls.
    void ShowMembers();
    // One integer edit into a member; false, with the operator told and the edit focused, when
    // it holds no integer.
    bool ReadInt(int id, std::int32_t& member);
    void ReadChoices();
    // The rows the operator marked, in list order.
    std::vector<int> MarkedRows() const;
    std::vector<std::string> MarkedNames() const;
    std::string PathOf(const std::string& name) const;
    // The main window's step before pictures change; and releasing an AVI file being written.
    void ResetModesAndRefreshPages();
    void ReleaseAviFile();
    void StopRun();
    void ClearPictures();
    // Builds the frame list of the names after the common first steps of 1072 and 1073.
    void StartFrameList(const std::vector<std::string>& names);
    // The current picture, loading frame 0 of the list when there is none; null when neither.
    CPicture0* PictureForAvi();
    void Redraw();

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    Shell shell_;
    std::string folder_;
    std::vector<std::string> names_;
    QLabel* info_ = nullptr;
    QListWidget* list_ = nullptr;
};
