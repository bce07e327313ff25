#pragma once

// The dialog of "More hash types...": which of the types beyond the window's ten get a row of
// their own in the main window. It lists one check box per type, in the order of the types, and
// is created once and reused; each Execute starts from the choice it is given.

#include "uDigestor.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;

namespace Ui {
class TFormMoreHashTypes;
}

class TFormMoreHashTypes : public QDialog {
    Q_OBJECT

public:
    explicit TFormMoreHashTypes(QWidget* parent = nullptr);
    ~TFormMoreHashTypes() override;

    /// Shows the dialog over `mainWindow` with the types of `chosen` ticked; true, with the
    /// user's choice in `chosen`, when it was closed with "OK".
    bool Execute(QWidget* mainWindow, THashTypes& chosen);
    /// The ticked types.
    THashTypes GetChosenHashTypes() const;
    void SetChosenHashTypes(THashTypes chosen);

private:
    std::unique_ptr<Ui::TFormMoreHashTypes> ui;
    /// The check box of each type beyond the ten; null for the others.
    std::array<QCheckBox*, HashTypeCount> CheckBoxes{};
};
