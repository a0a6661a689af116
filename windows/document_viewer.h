// A window of the program's own that shows a theory document when the
// desktop cannot open it: a rich-text browser in which the links between the
// documents and to their sections work, with back and forward buttons.
#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

class DocumentViewer : public QWidget {
    Q_OBJECT
public:
    explicit DocumentViewer(QWidget* parent = nullptr);

    // Shows the document file (an absolute path); the window's title follows the document's title.
    void ShowFile(const QString& path);
    [[nodiscard]] QTextBrowser* Browser() const { return browser_; }

private:
    void SourceChanged(const QUrl& source);

    QTextBrowser* browser_ = nullptr;
};
