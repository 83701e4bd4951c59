/*
 * Adapts the shared image loader to a callable that looks it up on each call.
 */
#include "UI/Reader/ReaderImageLoad.h"

#include "Support/ImageLoader.h"

ReaderImageLoad sharedReaderImageLoad()
{
    return [](QUrl url) { return ImageLoader::shared().image(std::move(url), false); };
}
