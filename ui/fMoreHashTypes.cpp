/*
 * Builds one check box for each type in MoreHashTypes(), in type order, when the dialog is
 * constructed, and files each box in CheckBoxes under its type's number. GetChosenHashTypes and
 * SetChosenHashTypes walk the full type range and skip the null slots, so only types that have a
 * box are read or ticked. Execute ticks the given set, runs the dialog modally, and on OK replaces
 * the set with the ticks.
 */
#include "fMoreHashTypes.h"
#include "ui_fMoreHashTypes.h"

#include "Forms.h"

#include <QCheckBox>

TFormMoreHashTypes::TFormMoreHashTypes(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormMoreHashTypes>()) {
    ui->setupUi(this);
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (!InSet(MoreHashTypes(), type))
            continue;
        const QString name = QString::fromStdString(HashTypeToName(type));
        auto* box = new QCheckBox(name, this);
        box->setObjectName("CheckBox_" + QString(name).replace('-', '_'));
        ui->Layout_HashTypes->addWidget(box);
        // Indexing by the type's own number lets the getter and the setter find a box, or null,
        // without a separate lookup table.
        CheckBoxes[static_cast<std::size_t>(t)] = box;
    }
    // As tall as the list needs, at the designed width.
    resize(width(), sizeHint().height());
    SetFixedDialogFrame(*this);
    connect(ui->BitBtn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormMoreHashTypes::~TFormMoreHashTypes() = default;

THashTypes TFormMoreHashTypes::GetChosenHashTypes() const {
    THashTypes chosen = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const QCheckBox* box = CheckBoxes[static_cast<std::size_t>(t)];
        if (box != nullptr && box->isChecked())
            chosen |= HashTypeBit(static_cast<THashType>(t));
    }
    return chosen;
}

void TFormMoreHashTypes::SetChosenHashTypes(THashTypes chosen) {
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (QCheckBox* box = CheckBoxes[static_cast<std::size_t>(t)])
            box->setChecked(InSet(chosen, static_cast<THashType>(t)));
    }
}

bool TFormMoreHashTypes::Execute(QWidget* mainWindow, THashTypes& chosen) {
    SetChosenHashTypes(chosen);
    CenterOver(*this, mainWindow);
    if (exec() != QDialog::Accepted)
        return false;
    // The whole set is replaced, so on OK any bit of `chosen` for a type without a box is dropped.
    chosen = GetChosenHashTypes();
    return true;
}
