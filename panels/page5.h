#pragma once
// CPage5: the side panel's page of the calibration (template 1202).

#include <QWidget>

class CPage5 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1202;
    explicit CPage5(QWidget* parent = nullptr);
};
