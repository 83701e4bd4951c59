/*
 * Checks when an image view reveals its picture: it fades in once it can be seen, and until then
 * the reveal stays pending. A view without a shown window, or scrolled out of sight, has to wait.
 * Setting the same image again changes nothing, and a null image clears the view without a fade.
 */
#include "support/Await.h"
#include "support/ImageFixtures.h"

#include "UI/Foundation/ArticleImageView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testing_support::solidImage;
using testing_support::waitUntil;

namespace {

// A shown window filled by one image view.
struct ShownView {
    explicit ShownView(QSize size)
        : view(new ArticleImageView(&window))
    {
        window.resize(size);
        view->setGeometry(QRect(QPoint(), size));
        window.show();
    }
    // Declared before the view because the view is constructed with this window as its parent; the
    // window then owns and deletes it.
    QWidget window;
    ArticleImageView* view;
};

TEST(ArticleImageView, FadesInAVisibleImageOnce)
{
    ShownView shown({ 300, 200 });
    ArticleImageView* view = shown.view;

    const QImage image = solidImage(600, 400);
    view->setImage(image);
    EXPECT_FALSE(view->pendingReveal());
    EXPECT_TRUE(view->isFading());
    // The same image again neither restarts nor stops the fade.
    view->setImage(image);
    EXPECT_TRUE(view->isFading());
    EXPECT_TRUE(waitUntil([&] { return !view->isFading(); }, 2000));
    // With the fade over, the same image must not start a second one.
    view->setImage(image);
    EXPECT_FALSE(view->isFading());
    EXPECT_FALSE(view->pendingReveal());
}

TEST(ArticleImageView, NoImageClearsAtOnce)
{
    ShownView shown({ 100, 100 });
    ArticleImageView* view = shown.view;
    view->setImage(solidImage(10, 10, Qt::red));
    // The red image may still be fading in when the null one arrives, so this also has to end a
    // running fade.
    view->setImage(QImage());
    EXPECT_FALSE(view->isFading());
    EXPECT_FALSE(view->pendingReveal());
    EXPECT_TRUE(view->image().isNull());
}

TEST(ArticleImageView, WaitsForAWindow)
{
    QWidget window;
    window.resize(120, 80);
    auto* view = new ArticleImageView;
    view->resize(120, 80);
    view->setImage(solidImage(120, 80));
    EXPECT_TRUE(view->pendingReveal());
    EXPECT_FALSE(view->isFading());

    view->setParent(&window);
    view->show();
    EXPECT_TRUE(view->pendingReveal());  // the window is not shown yet
    window.show();
    EXPECT_FALSE(view->pendingReveal());
    EXPECT_TRUE(view->isFading());
}

TEST(ArticleImageView, WaitsUntilScrolledIntoView)
{
    QScrollArea area;
    area.resize(200, 200);
    auto* content = new QWidget;
    content->resize(180, 1000);
    auto* view = new ArticleImageView(content);
    // The view spans 800 to 900 in the content, far below the 200 pixels that are visible at
    // first.
    view->setGeometry(0, 800, 180, 100);
    area.setWidget(content);
    area.show();

    view->setImage(solidImage(180, 100));
    EXPECT_TRUE(view->pendingReveal());
    EXPECT_FALSE(view->isFading());
    // Scrolled to 700, the area shows roughly 700 to 900, which brings the view in. The checks
    // follow directly, so the reveal has to start within the scroll itself.
    area.verticalScrollBar()->setValue(700);
    EXPECT_FALSE(view->pendingReveal());
    EXPECT_TRUE(view->isFading());
}

TEST(ArticleImageView, LetsClicksThrough)
{
    ArticleImageView view;
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
