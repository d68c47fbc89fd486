# The pieces every stage's make_events.py writes its event script with: named params, the frame-ordered list of
# commands, the scroll's schedule and where it has come to at a frame, enemies placed in world or screen pixels,
# and the written script (commands of one frame follow its "frame N:" line).
import os


def p(**kw):
    return 'param ' + ' '.join(f'{k}={v:g}' if isinstance(v, float) else f'{k}={v}' for k, v in kw.items())


class Script:
    def __init__(self, start_y, horizon=30000):
        self.start_y, self.horizon = float(start_y), horizon
        self.ev = []      # (frame, order, text)
        self.sched = {}   # frame: the scroll speed set at it

    def at(self, frame, text):
        self.ev.append((frame, len(self.ev), text))

    def scroll(self, frame, vx, vy):
        self.sched[frame] = (vx, vy)
        self.at(frame, f'scrollspeed {vx:g} {vy:g}')

    def sim(self, upto):   # the scroll position at every frame up to upto, by the schedule set so far
        sx, sy, vx, vy = 0.0, self.start_y, 0.0, 0.0
        pos = {}
        for n in range(1, upto + 1):
            pos[n] = (sx, sy)
            if n in self.sched: vx, vy = self.sched[n]
            sx += vx; sy += vy
        return pos

    def frame_at(self, x, after=1):   # the first frame from `after` on at which the scroll x has reached x
        pos = self.sim(self.horizon)
        for n in range(after, self.horizon):
            if pos[n][0] >= x: return n

    def when(self, x, lead=660, after=1):   # the frame at which world x lies lead pixels right of the screen's left
        return self.frame_at(x - lead, after)

    @staticmethod
    def placed(t, how, x, y, extra, drop):
        return f'enemy {t} {how} {x} {y}' + (f' drop {drop}' if drop else '') + (' ' + extra if extra else '')

    def world(self, frame, x, y, t, extra='', drop=0):
        self.at(frame, self.placed(t, 'at', x, y, extra, drop))

    def screen(self, frame, x, y, t, extra='', drop=0):
        self.at(frame, self.placed(t, 'screen', x, y, extra, drop))

    def write(self, here, head):
        out = [head]
        last = None
        for frame, _, text in self.ev:
            if frame != last: out.append(f'frame {frame}: {text}'); last = frame
            else: out.append(text)
        open(os.path.join(here, 'events.evt'), 'w').write('\n'.join(out) + '\n')
