#pragma once

// The help window: shows the user's guide that ships with the program (Help.md beside the
// executable, or in the installed doc folder) inside the program, so that F1 works where no web
// browser or document viewer is set up. Links within the guide move within it; links to web
// addresses go to the desktop. Created once, then only shown and hidden; Escape closes it.

#include <QWidget>

#include <memory>
#include <string>

class QUrl;

namespace Ui {
class TFormHelp;
}

class TFormHelp : public QWidget {
    Q_OBJECT

public:
    explicit TFormHelp(QWidget* parent = nullptr);
    ~TFormHelp() override;

    /// Reads the guide afresh and shows it beside `mainWindow`; when the guide cannot be read,
    /// says so, with the path and the system's reason, and shows nothing.
    void ShowHelp(QWidget* mainWindow);
    /// The guide in the user's language where there is one (Help.de.md), else Help.md.
    static std::string GuidePath();
    /// Shows the document at `path` (Markdown when its name ends in ".md", else plain text);
    /// false, with the system's reason in `failure`, when it cannot be read.
    bool LoadDocument(const std::string& path, std::string& failure);

private:
    void HandleLinkClick(const QUrl& link);

    std::unique_ptr<Ui::TFormHelp> ui;
};
