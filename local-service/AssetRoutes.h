#pragma once

class Router;

// The demo's pictures, open to anyone like a web server's files: GET
// /demo-assets/favicons/{name}.png, /demo-assets/images/{name}.png,
// /demo-assets/avatars/{name}.png and the demo user's /demo-assets/avatar.png.
class AssetRoutes {
public:
    void addTo(Router& router);
};
