/*
 * Replays the stored record into a new writer on each call.
 */
#include "Networking/AnyEncodable.h"

QByteArray AnyEncodable::encoded() const
{
    JSONObjectWriter json;
    m_encodeImpl(json);
    return json.toJson();
}
