#pragma once

#include "ServiceReply.h"

class AuthorizationStore;
class DemoData;
class Router;
struct ServiceRequest;

// The pages a person sees in the browser during a sign-in: the sign-in page and the
// account-creation page, each with one button that signs in the demo user and sends the
// browser back to the application with the code and state.
class SignInPages {
public:
    static constexpr auto loginPath = "/login";
    static constexpr auto signUpPath = "/sign-up";
    static constexpr auto sessionParameter = "authorization_session_id";

    SignInPages(AuthorizationStore& store, const DemoData& data);
    void addTo(Router& router);

private:
    struct Page {
        const char* path;
        const char* title;
        const char* button;
    };
    ServiceReply show(const Page& page, const ServiceRequest& request) const;
    ServiceReply complete(const ServiceRequest& request);

    AuthorizationStore& m_store;
    const DemoData& m_data;
};
