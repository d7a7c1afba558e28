#pragma once
// CPage1a: the side panel's page of the picture table (template 171).

#include <QWidget>

class CPage1a : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 171;
    explicit CPage1a(QWidget* parent = nullptr);
};
