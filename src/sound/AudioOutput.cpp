#include "sound/AudioOutput.h"

#include <gst/gst.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AudioOutput {

namespace {

bool sinkWorks(const char* factory) {
    GstElement* sink = gst_element_factory_make(factory, nullptr);
    if (!sink) return false;
    // READY opens the connection to the sound server or the device.
    const bool works = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return works;
}

QString probe() {
    // The sound server first (PulseAudio or PipeWire); ALSA only where a card
    // exists, since ALSA writes its complaints to the console otherwise. No
    // JACK: it may try to start a server of its own.
    if (sinkWorks("pulsesink")) return QStringLiteral("pulsesink");
    if (QFileInfo(QStringLiteral("/dev/snd")).isDir() && sinkWorks("alsasink"))
        return QStringLiteral("alsasink");
    return QString();
}

}  // namespace

QString deviceSinkFactory() {
    static const QString factory = probe();
    return factory;
}

GstElement* makeSink(const QString& factory) {
    if (!factory.isEmpty()) {
        if (GstElement* sink = gst_element_factory_make(factory.toUtf8().constData(), nullptr))
            return sink;
    }
    GstElement* sink = gst_element_factory_make("fakesink", "milnea-null-sink");
    if (sink) g_object_set(sink, "sync", TRUE, "signal-handoffs", TRUE, nullptr);
    return sink;
}

bool isNullSink(GstElement* sink) {
    GstElementFactory* f = sink ? gst_element_get_factory(sink) : nullptr;
    return f && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), "fakesink") == 0;
}

QString soundFont() {
    static const QString path = [] {
        const QDir dir(QStringLiteral("/usr/share/sounds/sf2"));
        for (const char* name : {"TimGM6mb.sf2", "default-GM.sf2", "FluidR3_GM.sf2"}) {
            const QFileInfo info(dir.filePath(QLatin1String(name)));
            if (info.isFile()) return info.canonicalFilePath();
        }
        const QStringList any = dir.entryList({QStringLiteral("*.sf2")}, QDir::Files);
        return any.isEmpty() ? QString() : dir.filePath(any.first());
    }();
    return path;
}

void setUpDecoderElement(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return;
    const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (g_strcmp0(name, "fluiddec") == 0) {
        const QString font = soundFont();
        if (!font.isEmpty())
            g_object_set(element, "soundfont", QFile::encodeName(font).constData(), nullptr);
        // The synthesiser's own default is some 20 dB below a full-scale wave file.
        constexpr double kMidiGain = 0.6;
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "synth-gain"))
            g_object_set(element, "synth-gain", kMidiGain, nullptr);
    }
}

}  // namespace AudioOutput
