/*
 * Builds a top-level window with a toolbar above a rich-text browser. The browser owns the
 * navigation: ShowFile, links and the two buttons all change its source, and its signals then
 * update the buttons and the window title, so nothing here keeps a history of its own.
 */
#include "document_viewer.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

DocumentViewer::DocumentViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DocumentViewer"));
    // Closing destroys the window, so a pointer kept by its opener becomes invalid then unless it
    // is a guarded one such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/assets/menu/icon5_info_blue.svg")));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("DocumentToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("DocumentBrowser"));
    // Links with schemes other than file or qrc go to the desktop; links between local documents
    // stay in this browser.
    browser_->setOpenExternalLinks(true);
    browser_->setFrameShape(QFrame::NoFrame);
    QFont font = browser_->font(); // the documents' size, not the dialogs' 8 points
    font.setPointSize(11);
    browser_->setFont(font);

    QAction* back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Назад"));
    back->setObjectName(QStringLiteral("DocumentBack"));
    back->setShortcut(QKeySequence::Back);
    // There is no history yet; backwardAvailable enables the button later.
    back->setEnabled(false);
    QAction* forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Вперёд"));
    forward->setObjectName(QStringLiteral("DocumentForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &DocumentViewer::SourceChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(browser_);
    resize(860, 640);
}

void DocumentViewer::ShowFile(const QString& path) { browser_->setSource(QUrl::fromLocalFile(path)); }

void DocumentViewer::SourceChanged(const QUrl& source)
{
    // A document without a title is named by its file: /docs/theory.html gives theory.html.
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(source.toLocalFile()).fileName() : title);
}
