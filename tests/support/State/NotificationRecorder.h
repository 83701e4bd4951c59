#pragma once

#include "Platform/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace testing_support {

// Notes every announcement on the shared notification centre while it lives, in order.
class NotificationRecorder {
public:
    struct Post {
        QString name;
        QVariant object;
    };

    NotificationRecorder()
    {
        QObject::connect(&NotificationCenter::shared(), &NotificationCenter::posted, &m_context,
            [this](const QString& name, const QVariant& object) { posts.push_back({ name, object }); });
    }

    // The names posted so far, in order, leaving out those not in `only` when it is given.
    std::vector<QString> names(const std::vector<QString>& only = {}) const
    {
        std::vector<QString> result;
        for (const Post& post : posts) {
            if (only.empty() || std::find(only.begin(), only.end(), post.name) != only.end())
                result.push_back(post.name);
        }
        return result;
    }

    size_t count(const QString& name) const
    {
        return size_t(std::count_if(posts.begin(), posts.end(), [&name](const Post& post) { return post.name == name; }));
    }

    // The object of the last post of `name`; invalid when there was none.
    QVariant lastObject(const QString& name) const
    {
        for (auto post = posts.rbegin(); post != posts.rend(); ++post) {
            if (post->name == name)
                return post->object;
        }
        return {};
    }

    void clear() { posts.clear(); }

    std::vector<Post> posts;

private:
    QObject m_context;
};

} // namespace testing_support
