#pragma once
// CPage1: the side panel's page of the processing functions (template 131). A tree of the
// processing library's operations (processing_functions.h), each item carrying its code; a
// double click on an operation (or the hidden "Выполнить" button) runs it on the current
// picture with P1 and P2 from the main toolbar. F3 and F4 on the tree hide the figures and
// switch their labels.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "picture/state/global_state_fwd.h"
#include "platform/command_router.h"

class CPage1 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 131;
    static constexpr int kCtlTree = 1002;
    static constexpr int kCtlRun = 1003;
    static constexpr int kCtlInfo = 1025;
    static constexpr int kCtlInfo2 = 1026;

    // The text of a main toolbar edit field (200 P1, 201 P2), at most 31 characters.
    using FieldReader = std::function<std::string(int id)>;

    CPage1(CGlobalState& g, platform::CommandRouter& router, FieldReader readField,
           QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    QPushButton* RunButton() const { return run_; }
    QString InfoText() const { return info_->text(); }
    // The function code of a tree item (0 for the root and the groups).
    static int ItemCode(const QTreeWidgetItem* item);
    // The item of a function code, nullptr when the tree has none.
    QTreeWidgetItem* FindItem(int code) const;

    void OnButtonRun();
    void OnDblClkTree();
    // Qt::Key_F3 or Qt::Key_F4; other keys do nothing.
    void OnKeyDownTree(int key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTree();
    void SetInfo(const QString& text);

    CGlobalState& g_;
    platform::CommandRouter& router_;
    FieldReader readField_;
    QTreeWidget* tree_ = nullptr;
    QLabel* info_ = nullptr;   // 1025: the elapsed time
    QLabel* info2_ = nullptr;  // 1026: stays empty
    QPushButton* run_ = nullptr;
};
