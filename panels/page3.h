#pragma once
// CPage3: the side panel's page of the object finding (template 1199).

#include <QWidget>

class CPage3 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1199;
    explicit CPage3(QWidget* parent = nullptr);
};
