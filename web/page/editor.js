// The track editor: CodeMirror with the Veltrano colours, the assembler's messages at their
// lines and the line the player is sounding.
import { EditorState, StateEffect, StateField, Compartment } from '@codemirror/state';
import {
  EditorView,
  Decoration,
  keymap,
  lineNumbers,
  highlightActiveLine,
  highlightActiveLineGutter,
  drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { linter, lintGutter, forceLinting } from '@codemirror/lint';
import { languageOfFile, veltranoHighlighting } from './language.js';

const setPlayingLine = StateEffect.define();
const playingLineField = StateField.define({
  create: () => Decoration.none,
  update(deco, tr) {
    deco = deco.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(setPlayingLine)) continue;
      const line = e.value;
      if (!line || line > tr.state.doc.lines) {
        deco = Decoration.none;
      } else {
        const at = tr.state.doc.line(line).from;
        deco = Decoration.set([Decoration.line({ class: 'vt-playing' }).range(at)]);
      }
    }
    return deco;
  },
  provide: (f) => EditorView.decorations.from(f),
});

// check(text) -> [{line, message, warning}] (maybe a promise); onResult gets the same list
// for the page's message list, after each check.
export function createEditor(parent, { check, onResult, onChange, onWriteAndPlay }) {
  const language = new Compartment();
  const editable = new Compartment();
  let fileName = '';
  const source = async (view) => {
    if (!fileName) return [];
    const text = documentText(view.state);
    let found;
    try {
      found = await check(text, fileName);
    } catch (e) {
      found = [{ line: 1, message: String(e && e.message ? e.message : e), warning: false }];
    }
    // A check of text typed over since is not shown.
    if (documentText(view.state) !== text) return [];
    // The message without "FILE:LINE: ", which the CLI puts before it: the list and the
    // mark stand at the line already.
    found = found.map((d) => ({
      ...d,
      message: d.text ?? String(d.message).replace(/^.*?:\d+: /, ''),
    }));
    onResult(found);
    const doc = view.state.doc;
    return found.map((d) => {
      const line = doc.line(Math.min(Math.max(1, d.line | 0), doc.lines));
      const lead = /^[ \t]*/.exec(line.text)[0].length;
      return {
        from: line.from + (lead < line.length ? lead : 0),
        to: line.to,
        severity: d.warning ? 'warning' : 'error',
        message: d.message,
      };
    });
  };
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        // Mod-Enter: write the text into the image and hear it from the cursor's line.
        keymap.of([
          { key: 'Mod-Enter', run: () => (onWriteAndPlay ? (onWriteAndPlay(), true) : false) },
          ...defaultKeymap,
          ...historyKeymap,
          indentWithTab,
        ]),
        veltranoHighlighting,
        language.of([]),
        editable.of(EditorView.editable.of(false)),
        linter(source, { delay: 200 }),
        lintGutter(),
        playingLineField,
        EditorView.updateListener.of((u) => {
          if (u.docChanged) onChange();
        }),
      ],
    }),
  });
  return {
    view,
    open(name, text) {
      fileName = name;
      // Lines as the editor keeps them; the file's CR LF comes back with text().
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text },
        effects: [
          language.reconfigure(languageOfFile(name, text)),
          editable.reconfigure(EditorView.editable.of(true)),
          setPlayingLine.of(0),
        ],
        selection: { anchor: 0 },
        scrollIntoView: true,
      });
      forceLinting(view);
    },
    // The text as a file holds it: CR LF between lines.
    text: () => documentText(view.state),
    fileName: () => fileName,
    cursorLine: () => view.state.doc.lineAt(view.state.selection.main.head).number,
    setPlayingLine(line) {
      const effects = [setPlayingLine.of(line)];
      // The sounding line stays in sight, unless the user is typing somewhere else.
      if (line && line <= view.state.doc.lines && !view.hasFocus) {
        effects.push(EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'nearest' }));
      }
      view.dispatch({ effects });
    },
    goToLine(line) {
      const doc = view.state.doc;
      const l = doc.line(Math.min(Math.max(1, line), doc.lines));
      view.dispatch({ selection: { anchor: l.from }, scrollIntoView: true });
      view.focus();
    },
  };
}

function documentText(state) {
  return state.doc.sliceString(0, state.doc.length, '\r\n');
}
