/*
 * Holds the strings that identify announcements, so that senders and receivers share one constant
 * and a misspelt name fails to compile instead of going unheard. There is no logic here, and what
 * accompanies an announcement is not expressed.
 */
#pragma once

#include <QString>

// The names of the application's announcements on the NotificationCenter.
namespace NotificationName {
// Being inline, each constant is one object for the whole program rather than a copy in every
// source file that includes it. The strings must stay distinct: a value repeated by copying a line
// would still compile, but would give two announcements the same name.
inline const QString selectionChanged = QStringLiteral("QuenlarkSelectionChanged");
inline const QString channelsChanged = QStringLiteral("QuenlarkChannelsChanged");
inline const QString itemsChanged = QStringLiteral("QuenlarkItemsChanged");
inline const QString loadingChanged = QStringLiteral("QuenlarkLoadingChanged");
inline const QString readStateChanged = QStringLiteral("QuenlarkReadStateChanged");
inline const QString newPostsChanged = QStringLiteral("QuenlarkNewPostsChanged");
inline const QString newPostsLoaded = QStringLiteral("QuenlarkNewPostsLoaded");
inline const QString profileChanged = QStringLiteral("QuenlarkProfileChanged");
inline const QString savedSearchesChanged = QStringLiteral("QuenlarkSavedSearchesChanged");
inline const QString bookmarkOpened = QStringLiteral("QuenlarkBookmarkOpened");
inline const QString highlightFocused = QStringLiteral("QuenlarkHighlightFocused");
inline const QString authStateChanged = QStringLiteral("QuenlarkAuthStateChanged");
inline const QString highlightsChanged = QStringLiteral("QuenlarkHighlightsChanged");
inline const QString bookmarksChanged = QStringLiteral("QuenlarkBookmarksChanged");
inline const QString articleNavigationChanged = QStringLiteral("QuenlarkArticleNavigationChanged");
inline const QString articleSpeechStateChanged = QStringLiteral("QuenlarkArticleSpeechStateChanged");
inline const QString articleSpeechProgress = QStringLiteral("QuenlarkArticleSpeechProgress");
inline const QString speechSettingsChanged = QStringLiteral("QuenlarkSpeechSettingsChanged");
inline const QString pinnedVideoChanged = QStringLiteral("QuenlarkPinnedVideoChanged");
} // namespace NotificationName
