/*
 * Compares a digest the user types with the program's digest and shows a match or mismatch
 * picture. CompareWith fills the program's field and shows the window. Any text change in either
 * field, or showing the window, runs CompareHashes, which sets the pictures through ShowResult.
 * Every child control passes its keys through the window's event filter, so Escape closes the
 * window wherever the focus is.
 */
#include "fCompare.h"
#include "ui_fCompare.h"

#include "Forms.h"
#include "GuardedConnect.h"
#include "Resources.h"
#include "uDigestor.h"

#include <QIcon>
#include <QKeyEvent>

namespace {

// Size in device-independent pixels; at a pixel ratio of 2 each picture is drawn from 64 by 64
// pixels.
constexpr QSize PictureSize(32, 32);

} // namespace

TFormCompare::TFormCompare(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormCompare>()) {
    InitResources();
    ui->setupUi(this);
    SetFixedDialogFrame(*this);

    // The program's value is read, not edited: it sits on the window's own background.
    QPalette palette = ui->EditHashCompare->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    ui->EditHashCompare->setPalette(palette);

    ShowPictures();
    // The match picture shows until the first comparison runs.
    ShowResult(true);

    GuardedConnect(ui->EditHashUser, &QLineEdit::textChanged, this,
                   &TFormCompare::HandleHashChange);
    GuardedConnect(ui->EditHashCompare, &QLineEdit::textChanged, this,
                   &TFormCompare::HandleHashChange);

    // The window sees the keys before its controls do.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

TFormCompare::~TFormCompare() = default;

void TFormCompare::SetFormMain(const QWidget* formMain) {
    // Only stored here; CompareWith passes it to ShowSecondaryWindow.
    FormMain = formMain;
}

void TFormCompare::ShowPictures() {
    // Drawn from the vector pictures at the screen's pixel ratio, so that they stay sharp on a
    // screen of twice the density.
    const qreal ratio = devicePixelRatioF();
    ui->Image_Good->setPixmap(QIcon(":/icons/match.svg").pixmap(PictureSize, ratio));
    ui->Image_Bad->setPixmap(QIcon(":/icons/mismatch.svg").pixmap(PictureSize, ratio));
}

void TFormCompare::CompareWith(const QString& digest) {
    ShowSecondaryWindow(*this, FormMain);
    ui->EditHashCompare->setText(digest);
    ui->EditHashCompare->setCursorPosition(0);
    // setText emits textChanged only when the text differs, so passing the same digest again still
    // compares here.
    if (isVisible())
        CompareHashes();
}

void TFormCompare::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guarded([this] {
        ShowPictures();
        FormShow();
    });
}

void TFormCompare::FormShow() {
    CompareHashes();
}

void TFormCompare::HandleHashChange() {
    CompareHashes();
}

bool TFormCompare::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        Guarded([&] { FormKeyPress(key); });
        // FormKeyPress sets the key to 0 once it has handled it, for example Escape; the event is
        // then consumed so the focused control never receives it.
        if (key == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCompare::FormKeyPress(int& key) {
    if (key == Qt::Key_Escape) {
        key = 0;
        close();
    }
}

void TFormCompare::CompareHashes() {
    ShowResult(TDigestor::SameDigest(ui->EditHashUser->text().toStdString(),
                                     ui->EditHashCompare->text().toStdString()));
    // Returns the caret to the user's field after each comparison, but only while the window can
    // take focus.
    if (isVisible() && isEnabled())
        ui->EditHashUser->setFocus();
}

void TFormCompare::ShowResult(bool match) {
    // Exactly one of the two pictures is visible at any time.
    ui->Image_Good->setVisible(match);
    ui->Image_Bad->setVisible(!match);
}
