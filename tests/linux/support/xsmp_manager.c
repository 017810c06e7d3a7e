/* A small X session manager for tests: it accepts clients over ICE and is
 * driven line by line on standard input; it reports on standard output.
 *
 * First output line: the value for SESSION_MANAGER. Then, per event:
 *   registered            a client registered
 *   hint N                the client set its restart style hint to N
 *   done                  the client finished a save
 *   closed                the client closed its connection
 * Commands:
 *   checkpoint            save the session, nothing ends
 *   shutdown              save for a log-out; Die follows the client's done
 */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The client that commands go to: the latest to connect, or NULL when it has closed. */
static SmsConn client;
/* Set by the last command and read when the client reports its save done, to choose between Die
   and SaveComplete. */
static int shuttingDown;

static void Say(const char* line) {
    printf("%s\n", line);
    /* Output to a pipe is held back in a buffer, so without the flush the test would wait for a
       line already printed. */
    fflush(stdout);
}

static Status RegisterClient(SmsConn conn, SmPointer data, char* previousId) {
    (void)data;
    /* The id of an earlier session is not looked up: a returning client gets a new id like a
       first-time one. The string is ours to free, and may be NULL. */
    free(previousId);
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    free(id);
    Say("registered");
    return 1;
}

static void InteractRequest(SmsConn conn, SmPointer data, int dialogType) {
    (void)data; (void)dialogType;
    /* Granted at once; there is no queue of clients waiting to talk to the user. */
    SmsInteract(conn);
}
static void InteractDone(SmsConn conn, SmPointer data, Bool cancel) { (void)conn; (void)data; (void)cancel; }
/* A save the client asks for itself is ignored; saves start from the commands on standard input. */
static void SaveRequest(SmsConn conn, SmPointer data, int type, Bool shutdown, int style, Bool fast, Bool global) {
    (void)conn; (void)data; (void)type; (void)shutdown; (void)style; (void)fast; (void)global;
}
static void Phase2Request(SmsConn conn, SmPointer data) {
    (void)data;
    /* Phase 2 normally waits until the other clients have finished phase 1; here one client is
       followed, so it can go ahead. */
    SmsSaveYourselfPhase2(conn);
}

static void SaveDone(SmsConn conn, SmPointer data, Bool success) {
    (void)data; (void)success;
    /* Reported whether or not the save succeeded, and before the client gets its answer. */
    Say("done");
    if (shuttingDown) {
        SmsDie(conn);
    } else {
        SmsSaveComplete(conn);
    }
}

static void CloseConnection(SmsConn conn, SmPointer data, int count, char** reasons) {
    (void)data;
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    /* The connection object is gone after SmsCleanUp, so the pointer must be cleared before a
       later command could use it. */
    if (conn == client) client = NULL;
    Say("closed");
}

static void SetProperties(SmsConn conn, SmPointer data, int count, SmProp** props) {
    (void)conn; (void)data;
    for (int i = 0; i < count; ++i) {
        /* The hint is a single byte, so an empty value is skipped before it is read. A client that
           sets SmRestartNever, which is 3, gives "hint 3". */
        if (strcmp(props[i]->name, SmRestartStyleHint) == 0 && props[i]->num_vals > 0 &&
            props[i]->vals[0].length > 0) {
            char line[32];
            snprintf(line, sizeof line, "hint %d", ((unsigned char*)props[i]->vals[0].value)[0]);
            Say(line);
        }
        /* The callback owns the properties: each one is freed, whether it was reported or not, and
           then the array that held them. */
        SmFreeProperty(props[i]);
    }
    free(props);
}
static void DeleteProperties(SmsConn conn, SmPointer data, int count, char** names) {
    (void)conn; (void)data;
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
}
static void GetProperties(SmsConn conn, SmPointer data) {
    (void)data;
    /* Nothing is stored, but the client waits for a reply, so it gets an empty list. */
    SmsReturnProperties(conn, 0, NULL);
}

static Status NewClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char** failure) {
    (void)data; (void)failure;
    client = conn;
    /* Clears the client data pointers too, which the callbacks receive and ignore. A callback set
       below also needs its bit in the mask. */
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveRequest;
    callbacks->save_yourself_phase2_request.callback = Phase2Request;
    callbacks->save_yourself_done.callback = SaveDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

/* Anyone on this machine may connect: the listening socket is the test's own. */
static Bool AnyHost(char* hostName) {
    (void)hostName; /* libICE frees it */
    return True;
}

int main(void) {
    char error[256];
    /* Comes before listening, so that the session protocol is registered with ICE when the first
       client connects. */
    if (!SmsInitialize("velmora-test", "1", NewClient, NULL, AnyHost, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
    /* One string naming each listening address, separated by commas, in the form SESSION_MANAGER
       takes. */
    char* ids = IceComposeNetworkIdList(listenCount, listeners);
    Say(ids);
    free(ids);

    IceConn connections[16];
    int connectionCount = 0;
    for (;;) {
        /* Slot 0 is standard input, then come the listeners, then the connections: with 2
           listeners, the first connection is in slot 3. The loops below find their entries by the
           same sums. */
        struct pollfd fds[1 + 16 + 16];
        int n = 0;
        fds[n++] = (struct pollfd){.fd = 0, .events = POLLIN};
        for (int i = 0; i < listenCount; ++i) fds[n++] = (struct pollfd){.fd = IceGetListenConnectionNumber(listeners[i]), .events = POLLIN};
        for (int i = 0; i < connectionCount; ++i) fds[n++] = (struct pollfd){.fd = IceConnectionNumber(connections[i]), .events = POLLIN};
        /* An interrupted poll leaves no usable results, so the list is built and polled again. */
        if (poll(fds, n, -1) < 0) continue;

        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char line[64];
            /* When the test closes its end of the pipe, the hang-up wakes the poll and fgets finds
               the end of input, so the manager does not outlive the test. */
            if (!fgets(line, sizeof line, stdin)) return 0;
            /* Only the start of the line is compared, as fgets keeps the newline. With no client
               connected the command is dropped without a report. */
            if (client && strncmp(line, "checkpoint", 10) == 0) {
                shuttingDown = 0;
                SmsSaveYourself(client, SmSaveBoth, False, SmInteractStyleNone, False);
            } else if (client && strncmp(line, "shutdown", 8) == 0) {
                shuttingDown = 1;
                SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
            }
        }
        for (int i = 0; i < listenCount; ++i) {
            if (!(fds[1 + i].revents & POLLIN)) continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(listeners[i], &status);
            if (!conn || connectionCount == 16) continue;
            IceConnectStatus state;
            /* The ICE handshake is finished here before anything else is served; it ends as
               accepted, refused or broken off. */
            while ((state = IceConnectionStatus(conn)) == IceConnectPending)
                if (IceProcessMessages(conn, NULL, NULL) == IceProcessMessagesIOError) break;
            if (state == IceConnectAccepted) connections[connectionCount++] = conn;
            else IceCloseConnection(conn);
        }
        for (int i = 0; i < connectionCount; ++i) {
            if (!(fds[1 + listenCount + i].revents & (POLLIN | POLLHUP))) continue;
            if (IceProcessMessages(connections[i], NULL, NULL) == IceProcessMessagesIOError) {
                /* For a client that vanished without a closing message. After an orderly close the
                   pointer is already NULL, so "closed" is not printed twice. */
                if (client && SmsGetIceConnection(client) == connections[i]) {
                    SmsCleanUp(client);
                    client = NULL;
                    Say("closed");
                }
                IceCloseConnection(connections[i]);
                /* The last connection fills the gap, since their order has no meaning: dropping
                   the first of 3 moves the third into its place. */
                connections[i] = connections[--connectionCount];
                break; /* the poll list no longer matches; poll again */
            }
        }
    }
}
