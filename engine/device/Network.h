#pragma once
// Whether the internet can be reached, and how. Headless the answer is ViaLocalArea unless the
// environment's SHOOTER_NETWORK says "none", "carrier" or "lan"/"wifi"; tests set it directly.
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };
const char* ToString(NetworkReachability r);

class Network {
public:
    static NetworkReachability internetReachability();
    static void SetReachability(NetworkReachability r);
    static void ClearOverride();
};
