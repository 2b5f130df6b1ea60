;;; compile.el --- Emacs' M-x compile with the lines docs/editors.md gives
;; Opens PROBE_FILE, runs its compile-command, goes to each problem with
;; next-error and prints where point landed: line, screen column, the
;; name there and the problem's line, one line each.
(find-file (getenv "PROBE_FILE"))
(let ((source (current-buffer)))
  (compile compile-command)
  (let ((waited 0))
    (while (and (get-buffer-process "*compilation*") (< waited 100))
      (accept-process-output nil 0.1)
      (setq waited (1+ waited))))
  (set-buffer source)
  (condition-case nil
      (while t
        (next-error)
        (princ (format "problem %d:%d %s\n" (line-number-at-pos) (1+ (current-column))
                       (thing-at-point 'symbol t))))
    (error nil)))
(kill-emacs 0)
