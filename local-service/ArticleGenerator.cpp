/*
 * Loads word lists per topic and assembles articles from them with a seeded random source. The
 * constructor refuses a topic with a missing or empty list, so the drawing code can index the
 * lists without checking. Each article has one subject, put into the templates wherever they hold
 * {subject}. The order of the random draws is part of the result: moving, adding or removing one
 * changes what existing seeds produce.
 */
#include "ArticleGenerator.h"

#include "DemoData.h"
#include "SeededRandom.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
QStringList texts(const QJsonObject& topic, const QString& topicName, const char* key)
{
    QStringList list;
    for (const QJsonValue& value : topic.value(QLatin1String(key)).toArray()) {
        if (!value.isString())
            throw DemoDataError("article templates: \"" + topicName.toStdString() + "\"." + key + " holds a non-text");
        list.append(value.toString());
    }
    // An absent key, or one that holds no array, reads as an empty array and ends up here as well.
    if (list.isEmpty())
        throw DemoDataError("article templates: \"" + topicName.toStdString() + "\" needs \"" + key + "\"");
    return list;
}

const QString& pick(const QStringList& list, SeededRandom& random)
{
    return list[random.below(int(list.size()))];
}

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The opening of `text` up to about `limit` characters, cut at a word.
QString excerpt(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The search runs backwards from index `limit`, so a space exactly there still leaves `limit`
    // characters of text.
    qsizetype cut = text.lastIndexOf(QLatin1Char(' '), limit);
    // Covers text with no space to cut at (-1) and text whose only space is its first character
    // (0), which would leave nothing but the ellipsis.
    if (cut <= 0)
        cut = limit;
    return text.left(cut) + QChar(0x2026);
}
} // namespace

ArticleGenerator::ArticleGenerator(const QJsonObject& templates)
{
    const QJsonObject topics = templates.value(QStringLiteral("topics")).toObject();
    if (topics.isEmpty())
        throw DemoDataError("article templates: no \"topics\"");
    for (auto it = topics.begin(); it != topics.end(); ++it) {
        const QJsonObject topic = it.value().toObject();
        m_topics.insert(it.key(), Topic {
            .headlines = texts(topic, it.key(), "headlines"),
            .subjects = texts(topic, it.key(), "subjects"),
            .sentences = texts(topic, it.key(), "sentences"),
            .subheadings = texts(topic, it.key(), "subheadings"),
            .quotes = texts(topic, it.key(), "quotes"),
            .captions = texts(topic, it.key(), "captions"),
        });
    }
}

QStringList ArticleGenerator::topics() const
{
    QStringList names = m_topics.keys();
    // A hash gives its keys in no fixed order.
    names.sort();
    return names;
}

GeneratedArticle ArticleGenerator::article(const QString& topicName, quint64 seed, const QStringList& imageUrls) const
{
    // The topic must be one that hasTopic() confirms, as the lookup result is used unchecked.
    const Topic& topic = m_topics.find(topicName).value();
    SeededRandom random(seed);
    const QString subject = pick(topic.subjects, random);
    // Takes the text by value because replace() edits in place and the templates must stay intact.
    const auto fill = [&](QString text) { return text.replace(QStringLiteral("{subject}"), subject); };

    GeneratedArticle article;
    article.title = capitalized(fill(pick(topic.headlines, random)));

    // Sentences are drawn without repeats within an article while the list lasts.
    QStringList unused = topic.sentences;
    // Gives 4 to 6 paragraphs; the body below relies on at least four, since the second figure
    // follows the fourth.
    const int paragraphCount = 4 + random.below(3);
    for (int p = 0; p < paragraphCount; ++p) {
        QStringList sentences;
        const int sentenceCount = 3 + random.below(2);
        for (int s = 0; s < sentenceCount; ++s) {
            if (unused.isEmpty())
                unused = topic.sentences;
            // Capitalized after filling, because a sentence may begin with the subject.
            sentences.append(capitalized(fill(unused.takeAt(random.below(int(unused.size()))))));
        }
        article.paragraphs.append(sentences.join(QLatin1Char(' ')));
    }
    const QString subheading = fill(pick(topic.subheadings, random));
    const QString quote = fill(pick(topic.quotes, random));

    QStringList html;
    QStringList plain;
    const auto figure = [&](int index) {
        // Captions are the last draws, so the number of images does not alter the title,
        // paragraphs, subheading or quote of a seed.
        if (index < imageUrls.size()) {
            const QString caption = fill(pick(topic.captions, random));
            // Both values go into one arg() call: with chained calls, a "%20" in the address would
            // be taken for a place marker.
            html.append(QStringLiteral("<figure><img src=\"%1\" alt=\"%2\"><figcaption>%2</figcaption></figure>")
                            .arg(escaped(imageUrls[index]), escaped(caption)));
            plain.append(caption);
        }
    };
    for (int p = 0; p < paragraphCount; ++p) {
        html.append(QStringLiteral("<p>%1</p>").arg(escaped(article.paragraphs[p])));
        plain.append(article.paragraphs[p]);
        if (p == 0)
            figure(0);
        if (p == 1) {
            html.append(QStringLiteral("<h2>%1</h2>").arg(escaped(subheading)));
            plain.append(subheading);
        }
        if (p == 2) {
            html.append(QStringLiteral("<blockquote><p>%1</p></blockquote>").arg(escaped(quote)));
            plain.append(quote);
        }
        if (p == 3)
            figure(1);
    }
    article.html = html.join(QLatin1Char('\n'));
    article.plainText = plain.join(QStringLiteral("\n\n"));
    article.description = excerpt(article.paragraphs.first(), 220);
    return article;
}
