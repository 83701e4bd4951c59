#pragma once

// The corner of the pane that the pinned video docks to.
enum class PinnedVideoCorner { topLeft, topRight, bottomLeft, bottomRight };

inline bool isLeft(PinnedVideoCorner corner)
{
    return corner == PinnedVideoCorner::topLeft || corner == PinnedVideoCorner::bottomLeft;
}

inline bool isBottom(PinnedVideoCorner corner)
{
    return corner == PinnedVideoCorner::bottomLeft || corner == PinnedVideoCorner::bottomRight;
}
