"""One row of the hostile table on a desk of its own: the settings file as
the row leaves it for Velmora, what the person sees and does, and the
three things every row asserts, whatever its fault and moment:

  consent   no power-off asked of logind unless the person's answer (or
            their choice not to be asked) called for one;
  settings  the settings file as it was, or holding exactly what the
            person changed, with its kind (a link stays a link) and mode,
            and nothing left beside it;
  told      every failure shown in a box with the words that say it, and
            no box at all where nothing failed or the session is ending.
"""
import hashlib
import os
import stat

from e2e.checks import expect, expect_eq, log, wait_until
from e2e.steps import OK, QUESTION, QUIT

# What the settings file must be after the row.


class Same:
    """Byte for byte as the row left it, with its kind and mode."""
    leftovers = False


class Exactly:
    """These bytes, through a link where there is one, kind and mode kept."""
    leftovers = False

    def __init__(self, text):
        self.text = text


class OldOrNew:
    """The old file or the new one whole, never a mixture; whatever a
    killed write left beside it is for the next write to deal with."""
    leftovers = True

    def __init__(self, text):
        self.text = text


def digest(path):
    """The file's content as a hash (settings files here reach gigabytes)."""
    h = hashlib.sha256()
    try:
        with open(path, 'rb') as f:
            for block in iter(lambda: f.read(1 << 20), b''):
                h.update(block)
    except (FileNotFoundError, NotADirectoryError, IsADirectoryError):
        return None
    return h.hexdigest()


def kind_and_mode(path):
    """(a link?, the mode of the file itself) as ls would show them."""
    try:
        link = stat.S_ISLNK(os.lstat(path).st_mode)
        return link, stat.filemode(os.stat(path).st_mode)
    except OSError:
        return None


class Trial:
    def __init__(self, desk):
        self.desk = desk
        self.folder = os.path.join(desk.config_home, 'velmora')
        self.path = os.path.join(self.folder, 'Velmora.ini')
        self.person = None
        self.told = []   # the text of every box but the question
        self.pictured = False
        self.before = None
        self.file_ready = False

    # ---- the file as the row leaves it

    def write(self, text, mode=None):
        self.file_ready = True
        os.makedirs(self.folder, exist_ok=True)
        with open(self.path, 'wb') as f:
            f.write(text)
        if mode is not None:
            os.chmod(self.path, mode)

    def keep_as_before(self):
        """What the settings check compares with: taken just before Velmora starts."""
        self.before = (digest(self.path), kind_and_mode(self.path), self.listing())

    def listing(self):
        found = []
        for root, dirs, files in os.walk(self.desk.config_home):
            found += [os.path.relpath(os.path.join(root, n), self.desk.config_home) for n in dirs + files]
        return sorted(found)

    # ---- the person

    def start(self, arguments=(), environment=None, window=True):
        if self.before is None:
            self.keep_as_before()
        self.person = self.desk.velmora(arguments, environment)
        if window:
            self.person.wait_window()
        return self.person

    def read_boxes(self, timeout):
        """Waits for a box for up to the time; one that is not the question
        is read, pictured (the row's first) and closed with OK. Its text, or None."""
        box = self.person.box(timeout)
        if box is None or box.text == QUESTION:
            return None
        log(f'told: {box.text!r}')
        self.told.append(box.text)
        if not self.pictured:
            self.pictured = True
            self.person.picture(f'hostile-{self.desk.row}', box.node, frame=True)
        if box.button(OK):
            self.person.answer(box, OK)
        return box.text

    def quit_pressed(self):
        self.person.press(*QUIT)

    def quit(self):
        self.quit_pressed()
        return self.finish()

    def finish(self, timeout=15):
        """Until Velmora ends: every box it shows on the way is read and closed."""
        def ended():
            self.read_boxes(0)
            return not self.person.velmora.running()
        wait_until(ended, timeout, 0.2)
        return expect_eq(self.person.velmora.wait_exit(0), 0, 'Velmora ended, exit code')


# ---- the three checks

def check_consent(trial, shutdown):
    logind = trial.desk.logind
    calls = logind.calls('PowerOff') if logind.running() else []
    expect_eq(len(calls), 1 if shutdown else 0,
              'power-offs asked of logind' + (' (the person chose it)' if shutdown else ' without the person\'s answer'))


def check_settings(trial, want):
    before_digest, before_kind, before_listing = trial.before
    if isinstance(want, Same):
        expect(digest(trial.path) == before_digest, 'the settings file byte for byte as it was')
    else:
        got = digest(trial.path)
        new = hashlib.sha256(want.text).hexdigest()
        allowed = {new, before_digest} if isinstance(want, OldOrNew) else {new}
        if not expect(got in allowed, 'the settings file ' + ('old or new, whole' if isinstance(want, OldOrNew) else
                                                              'holds exactly what the person changed')):
            try:
                with open(trial.path, 'rb') as f:
                    log(f'  it holds {f.read(400)!r}')
            except OSError as error:
                log(f'  {error}')
    if before_kind is not None:
        expect_eq(kind_and_mode(trial.path), before_kind, 'the file\'s kind (link or not) and mode')
    if not want.leftovers:
        created = {'velmora', os.path.join('velmora', 'Velmora.ini')}
        extra = sorted(set(trial.listing()) - set(before_listing) - created)
        expect_eq(extra, [], 'nothing left beside the settings')


def check_told(trial, fragment):
    if fragment is None:
        expect_eq(trial.told, [], 'nothing told')
    else:
        expect(any(fragment in text for text in trial.told), f'the failure told with {fragment!r}: {trial.told}')
