#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QJsonObject;

// An article's text, made up from the templates of its topic.
struct GeneratedArticle {
    QString title;
    QString description;
    QString html;
    QString plainText;
    // The body's paragraphs as plain text, each a run of sentences separated by one space.
    QStringList paragraphs;
};

// Makes up articles from a handful of templates per topic (headlines, subjects, sentences,
// subheadings, quotes): the same topic and seed always give the same article.
class ArticleGenerator {
public:
    ArticleGenerator() = default;
    // Reads the templates; throws DemoDataError when a topic lacks one of its lists.
    explicit ArticleGenerator(const QJsonObject& templates);

    bool hasTopic(const QString& topic) const { return m_topics.contains(topic); }
    // In alphabetical order.
    QStringList topics() const;
    // `imageUrls` go into the body as figures, the first after the opening paragraph.
    GeneratedArticle article(const QString& topic, quint64 seed, const QStringList& imageUrls) const;

private:
    struct Topic {
        QStringList headlines;
        QStringList subjects;
        QStringList sentences;
        QStringList subheadings;
        QStringList quotes;
        QStringList captions;
    };

    QHash<QString, Topic> m_topics;
};
