#include "sound/GstFramework.h"

#include <gst/gst.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

// Plug-ins that take no part in what the program does with GStreamer (its
// sound files decoded, its outputs, its recordings): filters and effects,
// visualisers, network and capture sources, subtitles, muxers and encoders it
// never uses, outputs other than the sound server and ALSA. Each one read into
// the registry costs memory for the whole run; a plug-in not named here (a
// decoder installed later, say) is kept.
constexpr const char kUnusedPlugins[] =
    "1394 aasink accurip adaptivedemux2 adder adpcmenc aes alpha alphacolor asfmux assrender "
    "audiobuffersplit audiofxbad audiolatency audiomixer audiomixmatrix audiovisualizers "
    "autoconvert autodetect bayer bluez bs2b cacasink cairo camerabin cdio cdparanoia "
    "chromaprint closedcaption coloreffects colormanagement compositor coretracers curl "
    "cutter dash dc1394 debug debugutilsbad decklink deinterlace directfb dtls dtmf dvb "
    "dvbsubenc dvbsuboverlay dvdread dvdspu dvdsub effectv encoding equalizer faceoverlay "
    "fbdevsink festival fieldanalysis flite freeverb frei0r gaudieffects gdp "
    "geometrictransform goom goom2k1 gtkwayland hls imagefreeze inter interlace interleave "
    "ipcpipeline ivtc jack jp2kdecimator kate kms ladspa level libvisual lv2 monoscope "
    "mpeg2enc mpegpsmux mpegtsmux mplex msdk navigationtest neonhttpsrc netsim nvcodec "
    "openal opengl openni2 oss4 ossaudio overlaycomposition proxy qroverlay qsv "
    "removesilence replaygain resindvd rfbsrc rist rtmp rtmp2 rtp rtpmanager rtpmanagerbad "
    "rtponvif rtsp sctp sdpelem shapewipe shm shout2 smooth smoothstreaming smpte soundtouch "
    "soup spandsp spectrum speed srt srtp subenc subparse switchbin tcp teletext timecode "
    "transcode ttmlsubs twolame udp uvch264 v4l2codecs va video4linux2 videobox videocrop "
    "videofilter videofiltersbad videoframe_audiolevel videomixer videorate videosignal vmnc "
    "voamrwbenc vulkan wavenc waylandsink webrtc webrtcdsp ximagesrc y4menc zbar zxing";

QStringList pathList(const char* variable) {
    return QString::fromLocal8Bit(qgetenv(variable)).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// Where the framework looks for plug-ins, as it does itself.
QStringList pluginFolders() {
    QStringList folders = pathList("GST_PLUGIN_PATH_1_0") + pathList("GST_PLUGIN_PATH");
    QStringList system = pathList("GST_PLUGIN_SYSTEM_PATH_1_0");
    if (system.isEmpty()) system = pathList("GST_PLUGIN_SYSTEM_PATH");
    if (system.isEmpty() && !qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0") &&
        !qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH"))
        system = {QDir(QString::fromLocal8Bit(g_get_user_data_dir()))
                      .filePath(QStringLiteral("gstreamer-1.0/plugins")),
                  QStringLiteral(MILNEA_GST_PLUGIN_DIR)};
    return folders + system;
}

// The installed plug-ins but the unused ones, by name (a plug-in's file is
// named libgst<name>.so).
QStringList usablePlugins() {
    const QStringList unusedList =
        QString::fromLatin1(kUnusedPlugins).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QSet<QString> unused(unusedList.begin(), unusedList.end());
    QStringList names;
    for (const QString& folder : pluginFolders())
        for (QString file : QDir(folder).entryList({QStringLiteral("*.so")}, QDir::Files)) {
            file.chop(3);
            if (file.startsWith(QLatin1String("libgst"))) file.remove(0, 6);
            if (!unused.contains(file) && !names.contains(file)) names << file;
        }
    names.sort();
    return names;
}

// Only the usable plug-ins are read into the registry, which is then the
// program's own file: the user's shared registry is left as it is, for other
// programs. Someone who sets the framework's registry or plug-in list
// themselves keeps it.
void readOnlyUsablePlugins() {
    for (const char* own : {"GST_PLUGIN_LOADING_WHITELIST", "GST_REGISTRY", "GST_REGISTRY_1_0"})
        if (qEnvironmentVariableIsSet(own)) return;
    const QStringList names = usablePlugins();
    if (names.isEmpty()) return;
    const QByteArray list = names.join(QLatin1Char(',')).toLatin1();
    const QString folder =
        QDir(QString::fromLocal8Bit(g_get_user_cache_dir())).filePath(QStringLiteral("milnea"));
    if (!QDir().mkpath(folder)) return;
    // Named by the list, so that another list (plug-ins installed or removed)
    // is read into a registry of its own at once.
    const QString registry =
        QDir(folder).filePath(QStringLiteral("gstreamer-registry-%1.bin")
                                  .arg(g_str_hash(list.constData()), 8, 16, QLatin1Char('0')));
    // Set once, before the framework has a thread; Qt's readers take the same lock.
    qputenv("GST_REGISTRY_1_0", QFile::encodeName(registry));
    qputenv("GST_PLUGIN_LOADING_WHITELIST", list);
}

// Stream descriptions and playlists a sound file could hold: their demuxers
// fetch whatever addresses they list.
bool readsAddressLists(GstElementFactory* factory) {
    static const char* const kinds[] = {"application/x-hls", "application/dash+xml",
                                        "application/vnd.ms-sstr+xml", "application/sdp",
                                        "text/uri-list"};
    for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
        const auto* pad = static_cast<const GstStaticPadTemplate*>(t->data);
        if (pad->direction != GST_PAD_SINK) continue;
        GstCaps* caps = gst_static_caps_get(const_cast<GstStaticCaps*>(&pad->static_caps));
        bool found = false;
        for (guint i = 0; caps && !found && i < gst_caps_get_size(caps); ++i)
            for (const char* kind : kinds)
                if (gst_structure_has_name(gst_caps_get_structure(caps, i), kind)) found = true;
        if (caps) gst_caps_unref(caps);
        if (found) return true;
    }
    return false;
}

// A source of anything but local files (the network, devices, other URI
// schemes). The program's own samples (appsrc: the speech channel) stay.
bool readsBeyondLocalFiles(GstElementFactory* factory) {
    if (gst_element_factory_get_uri_type(factory) != GST_URI_SRC) return false;
    const gchar* const* protocols = gst_element_factory_get_uri_protocols(factory);
    if (!protocols) return false;
    for (; *protocols; ++protocols)
        if (g_ascii_strcasecmp(*protocols, "file") != 0 &&
            g_ascii_strcasecmp(*protocols, "appsrc") != 0)
            return true;
    return false;
}

// Sounds are local files only: the elements that would fetch addresses a file
// lists, or read from anywhere but the file itself, are taken out of this
// process's registry, so that no pipeline can ever be built with them.
void keepToLocalFiles() {
    GstRegistry* registry = gst_registry_get();
    GList* factories = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
    for (GList* f = factories; f; f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        if (readsBeyondLocalFiles(factory) || readsAddressLists(factory))
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(factory));
    }
    gst_plugin_feature_list_free(factories);
}

}  // namespace

bool GstFramework::start() {
    // A function's static is made once, and a second thread waits for it: the
    // framework's own flag is up before its registry is read in full.
    static const bool started = [] {
        readOnlyUsablePlugins();
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        keepToLocalFiles();
        return true;
    }();
    return started;
}
