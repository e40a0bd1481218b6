"""A speech back-end for Orca that speaks nothing and writes down everything it is asked to say.

Orca loads it by the name given as `speechServerFactory` in its settings, from PYTHONPATH. Each
call becomes one JSON line in the file named by $TAVELORIN_SPEECH_LOG:
{"call": "speak", "text": "...", "time": <seconds since the epoch>}.
"""

import json
import os
import time

from orca import speechserver


def _write(call, text=None, **extra):
    entry = {"call": call, "text": text, "time": time.time(), **extra}
    with open(os.environ["TAVELORIN_SPEECH_LOG"], "a", encoding="utf-8") as log:
        log.write(json.dumps(entry, ensure_ascii=False) + "\n")


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def getInfo(self):
        return ["speech log", "speech-log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        # Orca also hands over non-text objects by mistake ("bad content sent to speak()");
        # they are written as Orca would have passed them on.
        _write("speak", text if isinstance(text, str) else repr(text), interrupt=interrupt)

    def speakCharacter(self, character, acss=None):
        _write("speakCharacter", character)

    def speakKeyEvent(self, event, acss=None):
        _write("speakKeyEvent", getattr(event, "event_string", repr(event)))

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _ in utteranceIterator:
            _write("sayAll", context.utterance)
            progressCallback(context, speechserver.SayAllContext.COMPLETED)

    def stop(self):
        _write("stop")

    def shutdown(self):
        SpeechServer._active = None

    def reset(self, text=None, acss=None):
        pass
