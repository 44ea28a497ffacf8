// Types for @vornic/speech-recognition/electron/main (an ES module; a CommonJS
// main process gets the same from electron/main.cjs).

/** The IPC channel used when none is given. */
export declare const defaultChannel: 'vornic-speech';

/** What the server accepts from a renderer as a language tag. */
export declare function isLanguageTag(value: unknown): value is string;

/**
 * Whether a frame's URL is the app's own local content, what is served without
 * `allow`: file:, or a scheme that the app handles in the session of
 * `webContents` (protocol.isProtocolHandled); never the web's or the browser's
 * own schemes. Without webContents, file: only.
 */
export declare function isAppContent(url: string, webContents?: any): boolean;

/** What is used of Electron's ipcMain. */
export interface IpcMainLike {
  on(channel: string, listener: (event: any, ...args: any[]) => void): unknown;
  removeListener(channel: string, listener: (...args: any[]) => void): unknown;
}

/** The frame that asks to start a recognition, for `allow`. */
export interface RecognitionRequest {
  /** The frame's URL (WebFrameMain.url). */
  url: string;
  /** The frame's origin (WebFrameMain.origin), e.g. "http://localhost:5173" or "file://". */
  origin: string;
  /** The frame's WebContents. */
  webContents: any;
  /** The frame itself (WebFrameMain). */
  frame: any;
}

export interface ServeOptions {
  /** The helper executable, as for SpeechRecognition; never the renderer's choice. */
  helperPath?: string;
  /** Milliseconds without words before a recognition ends with "no-speech" (default 8000). */
  noSpeechTimeout?: number;
  /** The IPC channel; the preload must use the same. */
  channel?: string;
  /**
   * Whether the frame may open the microphone; it may answer later. Refused:
   * the page gets "not-allowed" and end, no helper starts. Default: isAppContent(url, webContents).
   */
  allow?: (request: RecognitionRequest) => boolean | Promise<boolean>;
  /** Recognitions live at once, 1 (the default, as Chromium) to 16: a start past it aborts the oldest. */
  maxRecognitions?: number;
}

/** What serveSpeechRecognition returns. */
export interface SpeechRecognitionServer {
  /** Stops serving; every recognition is aborted, its page gets "aborted" and end. */
  close(): void;
}

/** Serves SpeechRecognition to renderers over ipcMain. */
export declare function serveSpeechRecognition(
  ipcMain: IpcMainLike,
  options?: ServeOptions,
): SpeechRecognitionServer;
