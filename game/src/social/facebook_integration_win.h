#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "social/facebook_integration_base.h"

// The offline stand-in for the social network: a made-up player, 29 friends of
// whom one plays and two have scores, and the same three requests every time,
// from those two.
class FacebookIntegrationWIN : public FacebookIntegrationBase {
public:
    FacebookIntegrationWIN() = default;
    ~FacebookIntegrationWIN() override = default;

    // Sets the flag, then tells the listeners (the session-opened message).
    void openSession();
    // Tells the listeners (session closed), then clears the flag.
    void closeSession();
    void loadUserData();
    void loadFriends();
    // Nothing while the session is closed; the three requests whose senders are
    // among the friends, less the requests the player has answered.
    void loadRequests();
    // The player answered that request: it is not delivered again.
    void deleteRequest(const std::string& requestId);

    // What the player sends: a request (comma-joined recipient ids, payload,
    // text) or a feed entry. The stand-in logs and keeps it; a request is
    // answered at once as sent, with the caller's token (nothing while closed).
    struct Outgoing {
        std::string recipients;  // "feed" for a feed entry
        std::string data;        // the payload, or the entry's name
        std::string text;        // the request text, or the entry's caption
    };
    void sendRequest(const std::string& recipients, const std::string& data, const std::string& text, int32_t token);
    void postFeed(const std::string& name, const std::string& caption, const std::string& picture,
                  const std::string& link);
    std::vector<Outgoing> sent;
    std::vector<std::string> answeredRequests;
    // Off: requests wait for an answer, as they would from a real service.
    bool answersRequests = true;

    std::atomic<bool> sessionOpen{false};
    // The friends' portraits are "<photoImage><n><photoSuffix>", n = 1..4 in
    // turn down the list; an empty photoImage (or no sprite manager): no photos.
    std::string photoImage = "face";
    std::string photoSuffix = "_image";
    std::string playerPhotoImage = "face0_image";
};
